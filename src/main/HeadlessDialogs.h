#pragma once
// Dialogs of the headless console: each is printed as one DIALOG line and answered from a queue
// of answers the operator script gave beforehand. Message popups only have OK and take none.

#include "rt/Dialogs.h"

#include <cstdio>
#include <deque>
#include <functional>
#include <string>

class QEventLoop;

namespace orv {

class HeadlessDialogs : public Dialogs {
  public:
    explicit HeadlessDialogs(std::FILE* out) : m_out(out) {}

    void queueAnswer(std::string answer) { m_answers.push_back(std::move(answer)); }
    // The next dialog stays open, with the event loop running, until release() (the script's
    // next line); then it takes its answer as usual. It prints a HELD line when it opens.
    void holdNext() { m_holdNext = true; }
    bool holding() const { return m_hold != nullptr; }
    void release();
    std::function<void()> released; // after a held dialog has closed
    // True when input has already come that would release it: the dialog is then not held.
    std::function<bool()> inputWaiting;

    void message(std::string_view title, std::string_view text) override;
    bool confirm(std::string_view title, std::string_view text) override;
    std::string prompt(std::string_view title, std::string_view text, int maxLength) override;
    FileSelection selectFile(std::string_view directory, std::string_view pattern,
                             std::string_view title, bool save,
                             std::string_view suggestedName) override;
    bool printPanel(int panel, std::string_view title) override;

  private:
    bool next(std::string& answer);
    void holdIfAsked(const char* kind, std::string_view title);
    void print(const char* kind, std::string_view title, std::string_view text,
               const std::string& answer);

    std::FILE* m_out;
    std::deque<std::string> m_answers;
    bool m_holdNext = false;
    QEventLoop* m_hold = nullptr;
};

} // namespace orv
