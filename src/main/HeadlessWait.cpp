/*
 * Holds a script until time passes, a log line appears or a control shows a value. Each wait goes
 * through begin(), which arms one timer as the deadline; happened() restarts that timer at 0, so
 * success and time-out both finish in end(), from the event loop. Log lines are kept even when no
 * wait is running, so that a later wait can still match them.
 */
#include "main/HeadlessWait.h"

#include "app/EventLog.h"
#include "main/HeadlessShow.h"
#include "main/HeadlessText.h"
#include "rt/UserInterface.h"

namespace orv {

HeadlessWait::UntakenLines::UntakenLines() : m_ring(EventLog::kListLineLimit) {}

void HeadlessWait::UntakenLines::add(std::string_view line) {
    if (m_count == m_ring.size()) {
        m_first = (m_first + 1) % m_ring.size();
        --m_count;
    }
    // In a ring of 4 with m_first 3 and m_count 2, the new line goes to slot (3 + 2) % 4 = 1.
    m_ring[(m_first + m_count) % m_ring.size()].assign(line);
    ++m_count;
}

bool HeadlessWait::UntakenLines::take(std::string_view text) {
    for (std::size_t i = 0; i < m_count; ++i) {
        if (m_ring[(m_first + i) % m_ring.size()].find(text) == std::string::npos) continue;
        // A match at i = 1 drops two lines, the one before it and the match itself.
        m_first = (m_first + i + 1) % m_ring.size();
        m_count -= i + 1;
        return true;
    }
    return false;
}

HeadlessWait::HeadlessWait(UserInterface& ui) : m_ui(ui) {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { end(); });
}

HeadlessWait::~HeadlessWait() {
    if (m_kind == Kind::Shown) m_ui.removeObserver(this);
}

// There is one timer and one callback, so only one wait can run at a time.
void HeadlessWait::begin(Kind kind, int ms, Ended ended) {
    m_kind = kind;
    m_happened = false;
    m_ended = std::move(ended);
    m_seen.clear();
    m_timer.start(ms > 0 ? ms : 0);
}

void HeadlessWait::happened() {
    if (m_happened) return;
    m_happened = true;
    m_timer.start(0);
}

// The kind is reset and the callback moved out before the call, so the callback may start the next
// wait at once.
void HeadlessWait::end() {
    const bool ok = m_happened || m_kind == Kind::Sleep;
    if (!ok) m_seen = m_kind == Kind::Shown ? describeShown() : "no line containing it was logged";
    // Observers are not removed from inside a change; here the model is between two changes.
    if (m_kind == Kind::Shown) m_ui.removeObserver(this);
    m_kind = Kind::None;
    Ended ended = std::move(m_ended);
    if (ended) ended(ok);
}

void HeadlessWait::sleep(int ms, Ended ended) {
    begin(Kind::Sleep, ms, std::move(ended));
}

void HeadlessWait::logged(std::string_view line) {
    m_lines.add(line);
    // Lines arriving after the match but before end() stay untaken, ready for the next wait.
    if (m_kind == Kind::LogLine && !m_happened && line.find(m_text) != std::string_view::npos) {
        m_lines.takeAll(); // the newest line matched: every line before it was looked at
        happened();
    }
}

void HeadlessWait::forLogLine(std::string text, int ms, Ended ended) {
    begin(Kind::LogLine, ms, std::move(ended));
    m_text = std::move(text);
    if (m_lines.take(m_text)) happened();
}

void HeadlessWait::forShown(ShownValue expected, int ms, Ended ended) {
    begin(Kind::Shown, ms, std::move(ended));
    m_expected = std::move(expected);
    m_ui.addObserver(this);
    // The value may already be there, in which case no change would report it.
    if (shows()) happened();
}

void HeadlessWait::controlChanged(int panel, int control) {
    if (m_kind == Kind::Shown && !m_happened && panel == m_expected.panel &&
        control == m_expected.control && shows())
        happened();
}

// An item is compared first, then a threshold, then the whole value. Text controls compare their
// raw text, without the quotes shownValue would add.
bool HeadlessWait::shows() const {
    const ShownValue& e = m_expected;
    if (!m_ui.isValid(e.panel)) return false;
    const Control& c = m_ui.control(e.panel, e.control);
    if (e.item >= 0)
        return std::size_t(e.item) < shownItemCount(c) &&
               shownItem(c, std::size_t(e.item)).text == e.value;
    if (e.atLeast) {
        const bool counted = c.kind == ControlKind::List || c.kind == ControlKind::TextBox;
        return (counted ? double(shownItemCount(c)) : c.number) >= e.least;
    }
    return showsText(c) ? c.text == e.value : shownValue(c) == e.value;
}

std::string HeadlessWait::describeShown() const {
    const ShownValue& e = m_expected;
    if (!m_ui.isValid(e.panel)) return "the panel is gone";
    const Control& c = m_ui.control(e.panel, e.control);
    if (e.item >= 0 && std::size_t(e.item) >= shownItemCount(c))
        return "it has " + std::to_string(shownItemCount(c)) +
               (c.kind == ControlKind::List ? " items" : " lines");
    if (e.item >= 0) return "it shows " + quoted(shownItem(c, std::size_t(e.item)).text);
    return "it shows " + shownValue(c);
}

} // namespace orv
