#pragma once
// Drives a console from an operator script, one action per line, and prints what an operator
// would see: event-log lines, dialogs and the state of panels and controls.

#include "rt/UiEvent.h"

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace orv {

class Console;
class HeadlessDialogs;
class HeadlessWait;

class HeadlessHarness {
  public:
    // The exit status of a run that ended because a wait timed out.
    static constexpr int kWaitTimedOut = 3;
    static constexpr int kDefaultWaitMs = 10000;

    HeadlessHarness(Console& console, HeadlessDialogs& dialogs, std::FILE* out);
    ~HeadlessHarness();

    // Queues a line of the operator script; lines run in order, between event-loop turns.
    void addLine(std::string line);
    void endOfInput();
    // Runs one action now (a waiting verb starts its wait); false when the line is not
    // understood or refused (reported on stderr by the script's run).
    bool execute(const std::string& line);

    // Called when the script is over and the console closed (its exit status).
    std::function<void(int)> onDone;
    // Verbs a front end adds (":screenshot FILE"); given the verb and the rest of the line.
    std::function<bool(const std::string& verb, const std::string& rest)> extraVerb;

  private:
    void pump();
    void schedule();
    void waitEnded(bool happened, const std::string& line, int ms);
    bool startWait(std::string_view verb, const std::string& line);
    bool waitForShown(std::string_view panelName, std::string_view controlName,
                      std::string_view value, int ms, const std::string& line);
    bool findControl(std::string_view panelName, std::string_view controlName, int& panel,
                     int& control);
    bool show(std::string_view panelName, std::string_view controlName);
    bool set(std::string_view panelName, std::string_view controlName, std::string_view value);
    bool setSwitch(std::string_view name, bool on);
    bool click(std::string_view panelName, std::string_view controlName);
    bool pointerClick(EventKind kind, std::string_view panelName, std::string_view controlName,
                      int y, int x);
    bool menu(std::string_view callback, int item);
    bool key(std::string_view name);
    void closeConsole();
    void quit();

    Console& m_console;
    HeadlessDialogs& m_dialogs;
    std::FILE* m_out;
    // Shared with the event-log listener, which must not outlive it.
    std::shared_ptr<HeadlessWait> m_wait;
    std::deque<std::string> m_lines;
    std::string m_refusal; // why the line just run was refused
    bool m_scheduled = false;
    bool m_inputEnded = false;
    bool m_timedOut = false;
    bool m_done = false;
};

} // namespace orv
