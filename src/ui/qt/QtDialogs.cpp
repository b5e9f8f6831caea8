#include "ui/qt/QtDialogs.h"

#include "ui/qt/QtConvert.h"
#include "ui/qt/QtRenderer.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace orv {

namespace {

// Operators' files keep the case they were written in, so "mocset*.*" also finds MOCSET1.CMD.
QString caseBlindGlob(const QString& glob) {
    if (glob.contains('[')) return glob;
    QString out;
    for (QChar c : glob) {
        if (c.isLetter() && c.toLower() != c.toUpper())
            out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

// A file name for a printout made from a title: letters, digits, '-' and '_' only.
QString fileNameFor(std::string_view title) {
    QString name;
    for (QChar c : toQString(title))
        name += c.isLetterOrNumber() || c == '-' ? c : QChar('_');
    return name.isEmpty() ? QStringLiteral("panel") : name;
}

// A dialog sized to its text can be narrower than its title, which the window manager then cuts
// in the middle ("Telemetry ... Number?"): a strut keeps room for the title, in the bold face
// title bars use, and for the bar's icon and buttons.
void keepTitleWhole(QDialog& dialog) {
    constexpr int kTitleBarButtons = 130;
    QFont font = dialog.font();
    font.setBold(true);
    const int width = QFontMetrics(font).horizontalAdvance(dialog.windowTitle()) + kTitleBarButtons;
    // Both kinds size themselves from their layout and ignore a minimum width; an input dialog
    // builds its layout when it is first measured.
    dialog.sizeHint();
    auto* strut = new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // A message box lays its icon and text out in a grid: the strut spans every column, or it
    // widens the icon's column and squeezes the text to the right.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addItem(strut, grid->rowCount(), 0, 1, grid->columnCount());
    else if (QLayout* layout = dialog.layout())
        layout->addItem(strut);
    else
        delete strut;
}

} // namespace

QtDialogs::QtDialogs(QtRenderer& renderer) : m_renderer(renderer) {}

QWidget* QtDialogs::parentWindow() const {
    if (QWidget* active = QApplication::activeWindow()) return active;
    // While the main window is still hidden (start-up, with the splash panel shown) a dialog
    // does not belong to it: the window manager may keep a hidden window's dialog behind the
    // windows that are shown, and puts a dialog of its own in front.
    QWidget* main = m_renderer.mainWindow();
    return main && main->isVisible() ? main : nullptr;
}

std::unique_ptr<QMessageBox> QtDialogs::messageBox(std::string_view title, std::string_view text,
                                                   QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Information, toQString(title),
                                             toQString(text), QMessageBox::Ok, parent);
    keepTitleWhole(*box);
    return box;
}

void QtDialogs::message(std::string_view title, std::string_view text) {
    messageBox(title, text, parentWindow())->exec();
}

bool QtDialogs::confirm(std::string_view title, std::string_view text) {
    QMessageBox box(QMessageBox::Question, toQString(title), toQString(text),
                    QMessageBox::Yes | QMessageBox::No, parentWindow());
    box.setDefaultButton(QMessageBox::Yes);
    keepTitleWhole(box);
    return box.exec() == QMessageBox::Yes;
}

std::string QtDialogs::prompt(std::string_view title, std::string_view text, int maxLength) {
    QInputDialog dialog(parentWindow());
    dialog.setWindowTitle(toQString(title));
    dialog.setLabelText(toQString(text));
    dialog.setInputMode(QInputDialog::TextInput);
    keepTitleWhole(dialog);
    if (maxLength > 0)
        if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setMaxLength(maxLength);
    if (dialog.exec() != QDialog::Accepted) return {};
    std::string answer = dialog.textValue().toStdString();
    if (maxLength > 0 && answer.size() > std::size_t(maxLength)) answer.resize(maxLength);
    return answer;
}

FileSelection QtDialogs::selectFile(std::string_view directory, std::string_view pattern,
                                    std::string_view title, bool save,
                                    std::string_view suggestedName) {
    QFileDialog dialog(parentWindow(), toQString(title),
                       QDir(toQString(directory.empty() ? "." : directory)).absolutePath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters;
    if (!pattern.empty()) {
        QStringList globs = toQString(pattern).split(';', Qt::SkipEmptyParts);
        QStringList blind;
        for (const QString& g : globs)
            blind << caseBlindGlob(g.trimmed());
        filters << QStringLiteral("%1 (%2)").arg(globs.join(';'), blind.join(' '));
    }
    filters << QStringLiteral("All files (*)");
    dialog.setNameFilters(filters);
    if (!suggestedName.empty()) dialog.selectFile(toQString(suggestedName));
    FileSelection result;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return result;
    result.status = FileSelection::Selected;
    result.path = dialog.selectedFiles().front().toStdString();
    return result;
}

bool QtDialogs::printPanel(int panel, std::string_view title) {
    if (!m_renderer.panelWidget(panel)) return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(toQString(title));
    // Without a printer the dialog offers a PDF file in the mission directory.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir::current().absoluteFilePath(fileNameFor(title) + ".pdf"));
    }
    QPrintDialog dialog(&printer, parentWindow());
    dialog.setWindowTitle(toQString(title));
    if (dialog.exec() != QDialog::Accepted) return false;
    return renderPanel(panel, title, printer);
}

bool QtDialogs::renderPanel(int panel, std::string_view title, QPrinter& printer) {
    // The printout shows what the model holds now, not the last repaint.
    m_renderer.flush();
    QWidget* widget = m_renderer.panelWidget(panel);
    if (!widget) return false;
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRect page(0, 0, printer.width(), printer.height());
    QFont heading = widget->font();
    heading.setPointSize(12);
    heading.setBold(true);
    painter.setFont(heading);
    QRect headingRect = painter.boundingRect(page, Qt::AlignLeft | Qt::AlignTop, toQString(title));
    painter.drawText(page, Qt::AlignLeft | Qt::AlignTop, toQString(title));

    const int top = headingRect.height() * 3 / 2;
    const QSize size = widget->size().isEmpty() ? widget->sizeHint() : widget->size();
    if (size.isEmpty()) return painter.end();
    const double scale =
        std::min(double(page.width()) / size.width(), double(page.height() - top) / size.height());
    painter.translate(0, top);
    painter.scale(scale, scale);
    widget->render(&painter, QPoint(), QRegion(),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return painter.end();
}

} // namespace orv
