#pragma once
// The queue of pending script lines. New scripts and the actions of a true `if` go in at its
// head, and the runner takes lines from the head, so the head is kept at the back of a vector:
// putting a whole script in front of a long queue costs the script's length, not the queue's.
// The command list panel shows the lines next in turn.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class Services;

class ScriptQueue {
  public:
    // The list shows at most this many lines, and a last line saying how many more wait.
    static constexpr std::size_t kShownLines = 500;

    explicit ScriptQueue(Services& services) : m_services(services) {}

    bool empty() const { return m_lines.empty(); }
    std::size_t size() const { return m_lines.size(); }
    // Line i from the head (0 = next in turn).
    const std::string& line(std::size_t i) const { return m_lines[m_lines.size() - 1 - i]; }

    // One line in front of all others.
    void pushFront(std::string_view line);
    // The lines, in their order, in front of all others.
    void insertAtHead(std::vector<std::string>& lines);
    // The next line is moved into `out` (whose buffer the queue keeps for a later line).
    void takeFront(std::string& out);
    void clear();

    // The command list panel shows the head of the queue.
    void show();

  private:
    Services& m_services;
    std::vector<std::string> m_lines; // the head is the last element
};

} // namespace orv
