#pragma once
// The waiting verbs of the operator script: the script stands still, with the event loop running
// (sockets, timers), until an event has happened or its time is up. The condition is checked when
// the wait starts, then again on each change of the control it watches or each event-log line —
// never by polling — and the wait ends from the event loop, not from inside the change.

#include "rt/UiObserver.h"

#include <QtCore/QTimer>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class UserInterface;

// A control showing a value: a text control, or one item of a list or line of a text box, shows
// `value` as its text; any other control shows it as `:show` prints its value. With `atLeast`, the
// control's number (a list's or text box's count) has reached `least`.
struct ShownValue {
    int panel = -1;
    int control = -1;
    int item = -1; // -1: the control itself
    std::string value;
    bool atLeast = false;
    double least = 0;
};

class HeadlessWait : private UiObserver {
  public:
    // Called from the event loop when the wait ends: true when its event happened.
    using Ended = std::function<void(bool happened)>;

    explicit HeadlessWait(UserInterface& ui);
    ~HeadlessWait() override;
    HeadlessWait(const HeadlessWait&) = delete;
    HeadlessWait& operator=(const HeadlessWait&) = delete;

    // Every event-log line as the file gets it, from start-up on.
    void logged(std::string_view line);

    // Ends well when the time is up.
    void sleep(int ms, Ended ended);
    // A line that contains `text`. Waits take the lines in order: a wait takes every line up to
    // and including the one it matched, and the next wait looks at the lines after it.
    void forLogLine(std::string text, int ms, Ended ended);
    void forShown(ShownValue expected, int ms, Ended ended);
    bool active() const { return m_kind != Kind::None; }

    // What was there instead, after a wait that timed out.
    const std::string& seen() const { return m_seen; }

  private:
    enum class Kind { None, Sleep, LogLine, Shown };

    // The lines no wait has taken yet, oldest first; as many as the event log's own list keeps.
    class UntakenLines {
      public:
        UntakenLines();
        void add(std::string_view line);
        // Takes the lines up to the first that contains text; false (nothing taken) when none.
        bool take(std::string_view text);
        void takeAll() { m_count = 0; }

      private:
        std::vector<std::string> m_ring;
        std::size_t m_first = 0;
        std::size_t m_count = 0;
    };

    void begin(Kind kind, int ms, Ended ended);
    void happened();
    void end();
    bool shows() const;
    std::string describeShown() const;
    void controlChanged(int panel, int control) override;

    UserInterface& m_ui;
    QTimer m_timer; // the deadline, and then the turn of the event loop that ends the wait
    Kind m_kind = Kind::None;
    bool m_happened = false;
    Ended m_ended;
    std::string m_text;
    ShownValue m_expected;
    UntakenLines m_lines;
    std::string m_seen;
};

} // namespace orv
