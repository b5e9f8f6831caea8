#pragma once
// The bytes waiting to go to one TCP client: a list of fixed blocks, so sending from the front
// costs nothing per byte still queued (nothing is moved), memory follows the backlog, and a bound
// says when a client has fallen too far behind. Emptied blocks are kept for reuse: a client that
// keeps up allocates nothing.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace orv {

class OutputQueue {
  public:
    static constexpr std::size_t kBlockBytes = 64 * 1024;

    explicit OutputQueue(std::size_t bound);

    // Appends the bytes; false (and nothing queued) when they would take the queue past its bound.
    bool push(const char* data, std::size_t size);
    // The bytes at the front that lie in one piece (empty when the queue is).
    std::string_view front() const;
    // Takes `size` bytes from the front (at most front().size()).
    void pop(std::size_t size);
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::size_t bound() const { return m_bound; }

  private:
    using Block = std::unique_ptr<char[]>;
    Block takeBlock();

    std::size_t m_bound;
    std::vector<Block> m_blocks; // a ring of the blocks in use
    std::size_t m_head = 0;      // ring index of the front block
    std::size_t m_used = 0;      // blocks in use
    std::size_t m_frontOffset = 0, m_backFill = 0;
    std::size_t m_size = 0;
    std::vector<Block> m_spare;
};

} // namespace orv
