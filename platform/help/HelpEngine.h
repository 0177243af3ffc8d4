#pragma once
// The help engine: receives a help file, a command and its data, and shows the help in a
// separate process, so that neither a missing file nor the viewer can hold up the program.
#include <QString>
#include <QtGlobal>

namespace help {

inline constexpr unsigned HELP_CONTEXT = 1;
inline constexpr unsigned HELP_FINDER = 11;

class HelpEngine {
public:
    virtual ~HelpEngine() = default;
    // `file` as given (a bare name resolves against the current folder). Returns true when the
    // request was handed off.
    virtual bool Help(const QString& file, unsigned command, quintptr data) = 0;
};

// Opens an existing file with the desktop's viewer for its type (xdg-open). For a file that does
// not exist it starts our `winhelp`, which tells the user so in a box of its own. Both run
// detached; the call never waits for them.
class DesktopHelpEngine : public HelpEngine {
public:
    // `winhelpProgram` empty: the `winhelp` next to the running program.
    explicit DesktopHelpEngine(QString winhelpProgram = {});

    bool Help(const QString& file, unsigned command, quintptr data) override;

    // The process started by the last successful Help, 0 before any.
    qint64 LastProcessId() const;

private:
    QString winhelp_;
    qint64 lastPid_ = 0;
};

}  // namespace help
