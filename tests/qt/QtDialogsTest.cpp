#include "RendererFixture.h"

#include "ui/qt/QtDialogs.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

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

} // namespace
} // namespace orv
