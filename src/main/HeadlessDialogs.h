#pragma once
// Dialogs of the headless console: each is printed as one DIALOG line and answered from a queue
// of answers the operator script gave beforehand. Message popups only have OK and take none.

#include "rt/Dialogs.h"

#include <cstdio>
#include <deque>
#include <string>

namespace orv {

class HeadlessDialogs : public Dialogs {
  public:
    explicit HeadlessDialogs(std::FILE* out) : m_out(out) {}

    void queueAnswer(std::string answer) { m_answers.push_back(std::move(answer)); }

    void message(std::string_view title, std::string_view text) override;
    bool confirm(std::string_view title, std::string_view text) override;
    std::string prompt(std::string_view title, std::string_view text, int maxLength) override;
    FileSelection selectFile(std::string_view directory, std::string_view pattern,
                             std::string_view title, bool save) override;
    bool printPanel(int panel, std::string_view title) override;

  private:
    bool next(std::string& answer);
    void print(const char* kind, std::string_view title, std::string_view text,
               const std::string& answer);

    std::FILE* m_out;
    std::deque<std::string> m_answers;
};

} // namespace orv
