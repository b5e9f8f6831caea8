#pragma once
// Drives a console from an operator script, one action per line, and prints what an operator
// would see: event-log lines, dialogs and the state of panels and controls.

#include <cstdio>
#include <deque>
#include <functional>
#include <string>

namespace orv {

class Console;
class HeadlessDialogs;

class HeadlessHarness {
  public:
    HeadlessHarness(Console& console, HeadlessDialogs& dialogs, std::FILE* out);

    // Queues a line of the operator script; lines run in order, between event-loop turns.
    void addLine(std::string line);
    void endOfInput();
    // Runs one action now; false when the line is not understood (reported on stderr).
    bool execute(const std::string& line);

    // Called when the script is over and the console closed (its exit status).
    std::function<void(int)> onDone;
    // Verbs a front end adds (":screenshot FILE"); given the verb and the rest of the line.
    std::function<bool(const std::string& verb, const std::string& rest)> extraVerb;

  private:
    void pump();
    void schedule(int delayMs);
    bool show(const std::string& panelName, const std::string& controlName);
    void showControl(int panel, int control);
    bool setSwitch(const std::string& name, bool on);
    bool click(const std::string& panelName, const std::string& controlName);
    bool rightClick(const std::string& panelName, const std::string& controlName, int y, int x);
    bool menu(const std::string& callback, int item);
    bool key(const std::string& name);
    void quit();

    Console& m_console;
    HeadlessDialogs& m_dialogs;
    std::FILE* m_out;
    std::deque<std::string> m_lines;
    bool m_scheduled = false;
    bool m_sleeping = false;
    bool m_inputEnded = false;
    bool m_done = false;
};

} // namespace orv
