/*
 * Shows help by starting a detached process: xdg-open for a file that exists, and otherwise the
 * winhelp program, which gets the name as given and the resolved path. Only HELP_FINDER and
 * HELP_CONTEXT with a non-empty file are accepted, and the data argument is never read.
 */
#include "help/HelpEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace help {

DesktopHelpEngine::DesktopHelpEngine(QString winhelpProgram) : winhelp_(std::move(winhelpProgram)) { }

bool DesktopHelpEngine::Help(const QString& file, unsigned command, quintptr)
{
    if (file.isEmpty() || (command != HELP_FINDER && command != HELP_CONTEXT))
        return false;

    const QFileInfo info(QDir::current(), file);
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    qint64 pid = 0;
    bool started = false;
    if (info.isFile()) {
        started = QProcess::startDetached(QStringLiteral("xdg-open"), {path}, QString(), &pid);
    } else {
        const QString winhelp =
            winhelp_.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/winhelp") : winhelp_;
        started = QProcess::startDetached(winhelp, {file, path}, QString(), &pid);
    }
    // lastPid_ changes only when a start succeeds, so a failed start keeps the previous id.
    if (started)
        lastPid_ = pid;
    return started;
}

qint64 DesktopHelpEngine::LastProcessId() const
{
    return lastPid_;
}

}  // namespace help
