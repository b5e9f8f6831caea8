/*
 * Launches a program through Qt with its argument list passed on unjoined, and reports failure as
 * text.
 */
#include "rt/DetachedProcess.h"

#include <QtCore/QProcess>
#include <QtCore/QStringList>

namespace orv {

bool startDetached(const std::string& program, const std::vector<std::string>& arguments,
                   std::string& error) {
    QProcess process;
    process.setProgram(QString::fromStdString(program));
    QStringList args;
    for (const std::string& a : arguments)
        args << QString::fromStdString(a);
    process.setArguments(args);
    // The started program reads end of file at once instead of sharing this process's standard
    // input.
    process.setStandardInputFile(QProcess::nullDevice());
    if (process.startDetached()) return true;
    error = process.errorString().toStdString();
    return false;
}

} // namespace orv
