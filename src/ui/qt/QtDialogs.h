#pragma once
// The run-time's modal dialogs as Qt dialogs. Printing renders a panel's widgets onto the printer
// the operator chose (a PDF file when the machine has no printer).

#include "rt/Dialogs.h"

#include <memory>

class QMessageBox;
class QPrinter;
class QWidget;

namespace orv {

class QtRenderer;

class QtDialogs : public Dialogs {
  public:
    // `renderer` finds the panels' widgets for printing and the window the dialogs belong to.
    explicit QtDialogs(QtRenderer& renderer);

    void message(std::string_view title, std::string_view text) override;
    bool confirm(std::string_view title, std::string_view text) override;
    std::string prompt(std::string_view title, std::string_view text, int maxLength) override;
    FileSelection selectFile(std::string_view directory, std::string_view pattern,
                             std::string_view title, bool save,
                             std::string_view suggestedName) override;
    bool printPanel(int panel, std::string_view title) override;

    // The message box that message() shows, not yet shown (a picture of a pop-up uses it too).
    static std::unique_ptr<QMessageBox> messageBox(std::string_view title, std::string_view text,
                                                   QWidget* parent);

    // Renders the panel onto a printer that is already set up, scaled to fit the page under a
    // heading with `title`; false when the panel is unknown or the printer cannot be opened.
    bool renderPanel(int panel, std::string_view title, QPrinter& printer);

  private:
    QWidget* parentWindow() const;
    QtRenderer& m_renderer;
};

} // namespace orv
