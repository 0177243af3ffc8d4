#include "Process.h"

#include "SysError.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace sys {

QStringList splitCommandLine(const QString& cmdLine)
{
    QStringList args;
    const qsizetype n = cmdLine.size();
    qsizetype i = 0;
    auto isBlank = [&](qsizetype at) { return cmdLine[at] == u' ' || cmdLine[at] == u'\t'; };
    while (i < n && isBlank(i))
        ++i;
    if (i == n)
        return args;

    // The program name knows no escapes: quotes only group.
    QString program;
    bool quoted = false;
    for (; i < n && (quoted || !isBlank(i)); ++i) {
        if (cmdLine[i] == u'"')
            quoted = !quoted;
        else
            program += cmdLine[i];
    }
    args << program;

    for (;;) {
        while (i < n && isBlank(i))
            ++i;
        if (i == n)
            break;
        QString arg;
        quoted = false;
        while (i < n && (quoted || !isBlank(i))) {
            qsizetype backslashes = 0;
            while (i < n && cmdLine[i] == u'\\') {
                ++backslashes;
                ++i;
            }
            if (i < n && cmdLine[i] == u'"') {
                arg += QString(backslashes / 2, u'\\');
                if (backslashes % 2 == 1) {
                    arg += u'"';
                } else if (quoted && i + 1 < n && cmdLine[i + 1] == u'"') {
                    arg += u'"';
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                arg += QString(backslashes, u'\\');
                if (i < n && (quoted || !isBlank(i)))
                    arg += cmdLine[i++];
            }
        }
        args << arg;
    }
    return args;
}

namespace {

bool isExecutableFile(const QByteArray& path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.constData(), X_OK) == 0;
}

bool isFolder(const QByteArray& path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QByteArray joined(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// The name, then the name without ".exe"; exact spellings before other letter cases.
QByteArray matchIn(const QByteArray& folder, const QString& name)
{
    QStringList wanted{name};
    if (name.size() > 4 && name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        wanted << name.chopped(4);

    for (const QString& w : wanted) {
        const QByteArray path = joined(folder, QFile::encodeName(w));
        if (isExecutableFile(path))
            return path;
    }

    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return {};
    std::vector<QList<QByteArray>> found(wanted.size());
    while (const dirent* entry = ::readdir(dir)) {
        const QString entryName = QFile::decodeName(entry->d_name);
        for (size_t k = 0; k < found.size(); ++k)
            if (entryName.compare(wanted[qsizetype(k)], Qt::CaseInsensitive) == 0)
                found[k] << QByteArray(entry->d_name);
    }
    ::closedir(dir);
    for (QList<QByteArray>& names : found) {
        std::sort(names.begin(), names.end());
        for (const QByteArray& n : names) {
            const QByteArray path = joined(folder, n);
            if (isExecutableFile(path))
                return path;
        }
    }
    return {};
}

QString runningProgramFolder()
{
    static const QString folder = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
    return folder;
}

unsigned windowsErrorForSpawn(int err)
{
    switch (err) {
    case ENOENT:
        return errorFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return errorPathNotFound;
    case EACCES:
    case EPERM:
    case ETXTBSY:
        return errorAccessDenied;
    case ENOEXEC:
        return errorBadFormat;
    case ENOMEM:
    case EAGAIN:
        return 0;  // out of resources
    default:
        return errorGenFailure;
    }
}

std::vector<QByteArray> childEnvironment(unsigned showMode)
{
    const QByteArray prefix = QByteArray(StartShowModeVariable) + '=';
    std::vector<QByteArray> env;
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, prefix.constData(), size_t(prefix.size())) != 0)
            env.emplace_back(*e);
    env.push_back(prefix + QByteArray::number(showMode));
    return env;
}

// A waiting thread per child: it reaps only its own pid, so SIGCHLD handling and QProcess stay untouched.
void reapInBackground(pid_t pid)
{
    try {
        std::thread([pid] {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the child stays a zombie until we exit, which is harmless.
    }
}

}  // namespace

QString findProgram(const QString& program, const QString& ownFolder, int* error)
{
    *error = 0;
    if (program.isEmpty()) {
        *error = errorFileNotFound;
        return {};
    }
    if (program.contains(u'/')) {
        // A name with a folder is taken as it stands, searched nowhere else.
        const QFileInfo info(program);
        const QByteArray folder = QFile::encodeName(info.path());
        if (!isFolder(folder)) {
            *error = errorPathNotFound;
            return {};
        }
        const QByteArray exact = QFile::encodeName(program);
        struct stat st;
        if (::stat(exact.constData(), &st) == 0 && S_ISREG(st.st_mode))
            return QFile::decodeName(exact);
        const QByteArray path = matchIn(folder, info.fileName());
        if (path.isEmpty())
            *error = errorFileNotFound;
        return QFile::decodeName(path);
    }

    QList<QByteArray> folders;
    if (!ownFolder.isEmpty())
        folders << QFile::encodeName(ownFolder);
    for (const QByteArray& entry : qgetenv("PATH").split(':'))
        if (entry.startsWith('/'))  // empty or relative entries would mean the current folder
            folders << entry;
    for (const QByteArray& folder : folders) {
        const QByteArray path = matchIn(folder, program);
        if (!path.isEmpty())
            return QFile::decodeName(path);
    }
    *error = errorFileNotFound;
    return {};
}

}  // namespace sys

SpawnProcessStarter::SpawnProcessStarter(QString ownFolder)
    : ownFolder_(ownFolder.isEmpty() ? sys::runningProgramFolder() : std::move(ownFolder))
{ }

unsigned SpawnProcessStarter::Start(const QString& cmdLine, unsigned showMode)
{
    const QStringList args = sys::splitCommandLine(cmdLine);
    if (args.isEmpty())
        return sys::errorFileNotFound;
    int error = 0;
    const QString program = sys::findProgram(args.first(), ownFolder_, &error);
    if (error != 0)
        return unsigned(error);

    std::vector<QByteArray> argStore;
    for (const QString& a : args)
        argStore.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<QByteArray> envStore = sys::childEnvironment(showMode);
    std::vector<char*> envp;
    for (QByteArray& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // Its own session, like a program started from the desktop: our terminal's signals do not reach it.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Our open files (and the locks on them) stay ours.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    pid_t pid = 0;
    const QByteArray path = QFile::encodeName(program);
    const int rc = ::posix_spawn(&pid, path.constData(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return sys::windowsErrorForSpawn(rc);
    sys::reapInBackground(pid);
    return WinExecStarted;
}

namespace {
ProcessStarter* installedStarter = nullptr;

unsigned readStartShowMode()
{
    const char* value = std::getenv(StartShowModeVariable);
    if (!value)
        return SW_SHOWDEFAULT;
    bool ok = false;
    const unsigned mode = QByteArray(value).toUInt(&ok);
    ::unsetenv(StartShowModeVariable);  // our own children get theirs from the starter, or none
    return ok && mode <= 0xFFFF ? mode : SW_SHOWDEFAULT;
}

// Taken while the process starts, before anything it starts could inherit the variable.
[[maybe_unused]] const unsigned startShowModeAtLoad = StartShowMode();
}  // namespace

ProcessStarter* SetProcessStarter(ProcessStarter* starter)
{
    return std::exchange(installedStarter, starter);
}

unsigned WinExec(const QString& cmdLine, unsigned showMode)
{
    if (installedStarter)
        return installedStarter->Start(cmdLine, showMode);
    static SpawnProcessStarter production;
    return production.Start(cmdLine, showMode);
}

unsigned StartShowMode()
{
    static const unsigned mode = readStartShowMode();
    return mode;
}
