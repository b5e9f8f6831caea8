#include "tlm/AlertQueue.h"

#include <cstring>

namespace orv {

namespace {

bool containsAny(std::string_view text, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words)
        if (text.find(w) != std::string_view::npos) return true;
    return false;
}

constexpr char upper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

} // namespace

bool AlertQueue::qualifies(std::string_view t, const AlertSelection& s) {
    // The searches match anywhere, also inside words: "WORLD" holds "RL" and counts as red.
    const bool red = containsAny(t, {"RED", "RH", "RL", "PAC DISCHARGE"});
    const bool yellow = containsAny(t, {"YELLOW", "YL", "YH", "PAC SAFING", "SW EXCEEDED"});
    if (s.red && red) return true;
    if (s.yellow && yellow) return true;
    return s.other && !red && !yellow;
}

bool AlertQueue::QueueAlertText(std::string_view text, Spacecraft spacecraft) {
    if (!m_selection.enabled) return false;
    const std::string_view prefix = spacecraft == Spacecraft::A   ? "A "
                                    : spacecraft == Spacecraft::B ? "B "
                                                                  : "";
    const std::size_t need = prefix.size() + text.size() + 2;
    if (m_size + need > kBodyCapacity) return false;
    // The line is built in place at the end of the body and kept only when it qualifies.
    char* line = m_body.data() + m_size + prefix.size();
    for (std::size_t i = 0; i < text.size(); ++i)
        line[i] = upper(text[i]);
    if (!qualifies(std::string_view(line, text.size()), m_selection)) return false;
    std::memcpy(m_body.data() + m_size, prefix.data(), prefix.size());
    line[text.size()] = '\r';
    line[text.size() + 1] = '\n';
    m_size += need;
    return true;
}

} // namespace orv
