#pragma once
// The real executables on a virtual X display of their own with a window manager, driven with
// xdotool as a user drives them: keys and clicks go through the X server.
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class Desktop {
public:
    // Starts Xvfb on a free display, a session bus, and openbox; Ok() tells whether all came up.
    Desktop();
    ~Desktop();
    bool Ok() const { return ok_; }
    QString Display() const { return display_; }

    // Starts one of the built programs (ravenfold, corvello) with `args`, in a folder of its own.
    std::unique_ptr<QProcess> Start(const QString& program, const QStringList& args = {}) const;

    // xdotool with the display set; its output, trimmed. Fails the test when xdotool fails.
    QString Xdo(const QStringList& args) const;
    // The visible window whose whole title is `title`, waited for; empty when none showed.
    QString WaitForWindow(const QString& title, int timeoutMs = 15000) const;
    // Waits until no visible window has the title `title`.
    bool WaitUntilGone(const QString& title, int timeoutMs = 10000) const;
    bool Shows(const QString& title) const;
    // Activates `window` and clicks at a point of it (relative to its top-left corner).
    void ClickAt(const QString& window, int x, int y) const;
    // Activates `window`, then types keys (xdotool key names) or text.
    void Keys(const QString& window, const QStringList& keys) const;
    void Type(const QString& window, const QString& text) const;
    // The window's size.
    QSize SizeOf(const QString& window) const;
    QString Folder() const { return folder_.path(); }
    // A property of `window` as xprop prints it; empty when it could not be read.
    QString Property(const QString& window, const QString& property) const;
    // The window that has the focus, by its title.
    QString ActiveTitle() const;

private:
    QProcessEnvironment Environment() const;
    // The visible window whose whole title is `title`, empty when none is.
    QString Find(const QString& title) const;
    void Activate(const QString& window) const;
    QTemporaryDir folder_;
    QString display_;
    QProcess xvfb_, bus_, wm_;
    QString busAddress_;
    bool ok_ = false;
};
