#include "RendererFixture.h"

#include "ui/qt/QtDialogs.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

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
    ASSERT_TRUE(shown);
    EXPECT_TRUE(owner == nullptr || owner->isVisible());
}

} // namespace
} // namespace orv
