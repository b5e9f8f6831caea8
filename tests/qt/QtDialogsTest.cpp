/*
 * Drives the modal dialogs and the panel printing of QtDialogs against the fixture's renderer and
 * checks what they leave behind: a PDF, a parent window, a width, a file name. A modal call does
 * not return until its dialog closes, so the dialog tests queue a zero-delay timer first. The
 * dialog's own event loop runs the lambda, which stores what it sees in locals and closes the
 * dialog. The locals are checked once the call is back.
 */
#include "RendererFixture.h"

#include "ui/qt/QtDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace orv {
namespace {

using QtDialogsTest = RendererFixture;

TEST_F(QtDialogsTest, panel_prints_to_a_pdf_file) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("status.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    ui.SetCtrlVal(status, commandLine, "printed line");

    QtDialogs dialogs(renderer);
    ASSERT_TRUE(dialogs.renderPanel(status, "Status", printer));
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
    // size() gives the length of the whole file however much has been read, so a bare PDF header
    // would not pass.
    EXPECT_GT(pdf.size(), 1000);
}

TEST_F(QtDialogsTest, unknown_panel_prints_nothing) {
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    QtDialogs dialogs(renderer);
    EXPECT_FALSE(dialogs.renderPanel(999, "none", printer));
}

TEST_F(QtDialogsTest, message_during_start_up_belongs_to_no_hidden_window) {
    // As at start-up: the main window is loaded but not shown, a top-level panel is.
    ui.HidePanel(mainPanel);
    const int splash = ui.LoadPanel(0, "console.uir", 3);
    ui.DisplayPanel(splash);
    renderer.flush();
    bool shown = false;
    QWidget* owner = nullptr;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            shown = true;
            owner = box->parentWidget();
            box->close();
        }
    });
    QtDialogs(renderer).message("ERROR!", "missing");
    // Without this check a box that never opened would leave owner null and pass the next line.
    ASSERT_TRUE(shown);
    // No parent is as good as a visible one; only a hidden parent fails.
    EXPECT_TRUE(owner == nullptr || owner->isVisible());
}

// A short question under a long title: the popup is wide enough for the whole title.
TEST_F(QtDialogsTest, popups_are_wide_enough_for_their_title) {
    QtDialogs dialogs(renderer);
    const std::string title = "Telemetry relay server port number for the partner GSE?";
    const std::function<void()> popups[] = {
        [&] { dialogs.message(title, "1"); },
        [&] { dialogs.confirm(title, "Yes?"); },
        [&] { dialogs.prompt(title, "Port", 5); },
    };
    for (const auto& popup : popups) {
        SCOPED_TRACE(&popup - popups);
        int width = 0, needed = 0;
        QTimer::singleShot(0, [&] {
            QWidget* shown = QApplication::activeModalWidget();
            ASSERT_NE(shown, nullptr);
            QFont bold = shown->font();
            bold.setBold(true);
            width = shown->width();
            needed = QFontMetrics(bold).horizontalAdvance(shown->windowTitle());
            static_cast<QDialog*>(shown)->reject();
        });
        popup();
        EXPECT_GT(needed, 0);
        // The title is measured in bold and 100 pixels must remain beside it: a title 400 wide
        // asks for a popup of at least 500.
        EXPECT_GE(width, needed + 100);
    }
}

// A file the console looked for and did not find: the dialog opens with its name in the name box.
TEST_F(QtDialogsTest, file_dialog_offers_the_file_looked_for) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString offered;
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        // The name box is found by the object name it has in Qt's own dialog. If there is no such
        // child, offered stays empty and the comparison at the end fails.
        if (auto* name = shown->findChild<QLineEdit*>("fileNameEdit")) offered = name->text();
        shown->reject();
    });
    const FileSelection chosen = QtDialogs(renderer).selectFile(
        dir.path().toStdString(), "", "File Name", false, "VANTOR_ctm.prn");
    EXPECT_EQ(chosen.status, FileSelection::Cancelled);
    EXPECT_EQ(offered, "VANTOR_ctm.prn");
}

} // namespace
} // namespace orv
