#include "rt/OutputQueue.h"

#include <algorithm>
#include <cstring>

namespace orv {

namespace {
// A client that keeps up needs a block or two; more spare ones would only hold memory.
constexpr std::size_t kSpareBlocks = 2;
} // namespace

OutputQueue::OutputQueue(std::size_t bound) : m_bound(bound) {
    // Enough ring slots for the bound, with the part-blocks at both ends.
    m_blocks.resize(bound / kBlockBytes + 2);
    m_spare.reserve(kSpareBlocks);
}

OutputQueue::Block OutputQueue::takeBlock() {
    if (m_spare.empty()) return std::make_unique<char[]>(kBlockBytes);
    Block b = std::move(m_spare.back());
    m_spare.pop_back();
    return b;
}

bool OutputQueue::push(const char* data, std::size_t size) {
    if (size > m_bound - m_size) return false;
    while (size > 0) {
        if (m_used == 0 || m_backFill == kBlockBytes) {
            m_blocks[(m_head + m_used) % m_blocks.size()] = takeBlock();
            ++m_used;
            m_backFill = 0;
            if (m_used == 1) m_frontOffset = 0;
        }
        char* back = m_blocks[(m_head + m_used - 1) % m_blocks.size()].get();
        std::size_t n = std::min(size, kBlockBytes - m_backFill);
        std::memcpy(back + m_backFill, data, n);
        m_backFill += n;
        m_size += n;
        data += n;
        size -= n;
    }
    return true;
}

std::string_view OutputQueue::front() const {
    if (m_used == 0) return {};
    std::size_t end = m_used == 1 ? m_backFill : kBlockBytes;
    return {m_blocks[m_head].get() + m_frontOffset, end - m_frontOffset};
}

void OutputQueue::pop(std::size_t size) {
    size = std::min(size, front().size());
    m_frontOffset += size;
    m_size -= size;
    std::size_t end = m_used == 1 ? m_backFill : kBlockBytes;
    if (m_frontOffset < end) return;
    // The front block is spent: keep it for reuse or let it go.
    Block spent = std::move(m_blocks[m_head]);
    if (m_spare.size() < kSpareBlocks) m_spare.push_back(std::move(spent));
    m_head = (m_head + 1) % m_blocks.size();
    --m_used;
    m_frontOffset = 0;
    if (m_used == 0) m_backFill = 0;
}

} // namespace orv
