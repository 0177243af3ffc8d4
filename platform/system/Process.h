#pragma once
// Starting another program, and the show mode this program was started with.
#include <QString>
#include <QStringList>

// Show modes a starter hands to the started program.
constexpr unsigned SW_HIDE = 0;
constexpr unsigned SW_SHOWNORMAL = 1;
constexpr unsigned SW_SHOWMAXIMIZED = 3;
constexpr unsigned SW_SHOWMINNOACTIVE = 7;
constexpr unsigned SW_SHOWDEFAULT = 10;

// What WinExec returns for a started program; anything up to 31 is a Windows error number.
constexpr unsigned WinExecStarted = 33;

class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    // Above 31 when the program was started, else a Windows error number.
    virtual unsigned Start(const QString& cmdLine, unsigned showMode) = 0;
};

// Starts programs with posix_spawn, looking for them in `ownFolder` (empty: the folder of the
// running executable), then in PATH, never in the current folder.
class SpawnProcessStarter : public ProcessStarter {
public:
    explicit SpawnProcessStarter(QString ownFolder = {});
    unsigned Start(const QString& cmdLine, unsigned showMode) override;

private:
    QString ownFolder_;
};

// nullptr: the production starter. Returns the one installed before. Tests use ScopedServices.
ProcessStarter* SetProcessStarter(ProcessStarter* starter);

unsigned WinExec(const QString& cmdLine, unsigned showMode);

// Taken from the environment when the process starts, then removed from it; SW_SHOWDEFAULT if absent.
unsigned StartShowMode();

inline constexpr const char* StartShowModeVariable = "SUITE_START_SHOW_MODE";

namespace sys {
// Splits a command line into program and arguments the way Windows programs do.
QStringList splitCommandLine(const QString& cmdLine);

// The executable `program` resolves to, or the Windows error number (2, 3) in `error`.
QString findProgram(const QString& program, const QString& ownFolder, int* error);
}  // namespace sys
