#pragma once
// The modal dialogs of the run-time. The Qt renderer shows real dialogs; the headless harness
// answers from a queue. The console calls them through ModalDialogs, which keeps the modal depth.

#include <string>
#include <string_view>

namespace orv {

struct FileSelection {
    enum Status { Cancelled = 0, Selected = 1, Error = -1 };
    Status status = Cancelled;
    std::string path;
};

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual void message(std::string_view title, std::string_view text) = 0;
    // true = yes
    virtual bool confirm(std::string_view title, std::string_view text) = 0;
    // The answer as typed (at most maxLength characters); empty when cancelled.
    virtual std::string prompt(std::string_view title, std::string_view text, int maxLength) = 0;
    // suggestedName, when not empty, is the file the console looked for: the dialog offers it.
    virtual FileSelection selectFile(std::string_view directory, std::string_view pattern,
                                     std::string_view title, bool save,
                                     std::string_view suggestedName) = 0;
    // Prints a panel after the print dialog; false when the operator cancelled.
    virtual bool printPanel(int panel, std::string_view title) = 0;
};

// Answers every dialog with no, nothing or cancel: for runs with nobody to answer (benchmarks,
// fuzzing).
class SilentDialogs : public Dialogs {
  public:
    void message(std::string_view, std::string_view) override {}
    bool confirm(std::string_view, std::string_view) override { return false; }
    std::string prompt(std::string_view, std::string_view, int) override { return {}; }
    FileSelection selectFile(std::string_view, std::string_view, std::string_view, bool,
                             std::string_view) override {
        return {};
    }
    bool printPanel(int, std::string_view) override { return false; }
};

} // namespace orv
