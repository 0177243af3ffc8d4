#include "Desktop.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSize>
#include <QThread>

#include <gtest/gtest.h>

namespace {

bool DisplayFree(int n)
{
    return !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) &&
        !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n));
}

QString RunTool(const QProcessEnvironment& env, const QString& tool, const QStringList& args, int* status,
                int timeoutMs = 15000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(tool, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        *status = -1;
        return {};
    }
    *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

}  // namespace

Desktop::Desktop()
{
    for (int n = 140; n < 240 && display_.isEmpty(); ++n) {
        if (!DisplayFree(n))
            continue;
        xvfb_.start(QStringLiteral("Xvfb"),
                    {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!xvfb_.waitForStarted(5000))
            return;
        const QDeadlineTimer deadline(10000);
        while (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) && xvfb_.state() == QProcess::Running &&
               !deadline.hasExpired())
            QThread::msleep(20);
        if (xvfb_.state() == QProcess::Running)
            display_ = QStringLiteral(":%1").arg(n);
        else
            xvfb_.waitForFinished();
    }
    if (display_.isEmpty())
        return;
    // A desktop has a session bus. Without one each program's first window waits on libdbus
    // starting one for the display, which under the sanitizer can hang for good.
    const QString bus = folder_.path() + QStringLiteral("/bus");
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                QStringLiteral("--address=unix:path=") + bus, QStringLiteral("--print-address")});
    if (!bus_.waitForStarted(5000) || !bus_.waitForReadyRead(10000))
        return;
    busAddress_ = QString::fromLocal8Bit(bus_.readLine()).trimmed();
    wm_.setProcessEnvironment(Environment());
    wm_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!wm_.waitForStarted(5000))
        return;
    const QDeadlineTimer deadline(30000);
    int status = 1;
    while (!deadline.hasExpired()) {
        RunTool(Environment(), QStringLiteral("wmctrl"), {QStringLiteral("-m")}, &status);
        if (status == 0)
            break;
        QThread::msleep(50);
    }
    ok_ = status == 0;
}

Desktop::~Desktop()
{
    for (QProcess* p : {&wm_, &bus_, &xvfb_}) {
        p->terminate();
        if (!p->waitForFinished(3000)) {
            p->kill();
            p->waitForFinished();
        }
    }
}

QProcessEnvironment Desktop::Environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), folder_.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder_.path());
    env.remove(QStringLiteral("SUITE_START_SHOW_MODE"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress_);
    return env;
}

std::unique_ptr<QProcess> Desktop::Start(const QString& program, const QStringList& args) const
{
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(Environment());
    p->setWorkingDirectory(folder_.path());
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(qEnvironmentVariable("SUITE_BIN_DIR") + u'/' + program, args);
    EXPECT_TRUE(p->waitForStarted(5000)) << program.toStdString();
    return p;
}

QString Desktop::Xdo(const QStringList& args) const
{
    int status = 0;
    const QString out = RunTool(Environment(), QStringLiteral("xdotool"), args, &status);
    EXPECT_EQ(status, 0) << "xdotool " << args.join(u' ').toStdString();
    return out;
}

QString Desktop::Find(const QString& title) const
{
    int status = 0;
    const QString out = RunTool(Environment(), QStringLiteral("xdotool"),
                                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                 u'^' + QRegularExpression::escape(title) + u'$'},
                                &status);
    return status == 0 && !out.isEmpty() ? out.split(u'\n').last() : QString();
}

QString Desktop::WaitForWindow(const QString& title, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (const QString window = Find(title); !window.isEmpty())
            return window;
        QThread::msleep(50);
    }
    return {};
}

bool Desktop::Shows(const QString& title) const
{
    return !Find(title).isEmpty();
}

bool Desktop::WaitUntilGone(const QString& title, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (!Shows(title))
            return true;
        QThread::msleep(50);
    }
    return false;
}

void Desktop::Activate(const QString& window) const
{
    Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
}

void Desktop::ClickAt(const QString& window, int x, int y) const
{
    Activate(window);
    Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y),
         QStringLiteral("click"), QStringLiteral("1")});
}

void Desktop::Keys(const QString& window, const QStringList& keys) const
{
    Activate(window);
    Xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + keys);
}

void Desktop::Type(const QString& window, const QString& text) const
{
    Activate(window);
    Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

QSize Desktop::SizeOf(const QString& window) const
{
    const QString out = Xdo({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    QSize size;
    for (const QString& line : out.split(u'\n')) {
        if (line.startsWith(QStringLiteral("WIDTH=")))
            size.setWidth(line.mid(6).toInt());
        if (line.startsWith(QStringLiteral("HEIGHT=")))
            size.setHeight(line.mid(7).toInt());
    }
    return size;
}

QString Desktop::Property(const QString& window, const QString& property) const
{
    int status = 0;
    const QString out =
        RunTool(Environment(), QStringLiteral("xprop"), {QStringLiteral("-id"), window, property}, &status);
    return status == 0 ? out : QString();
}

QString Desktop::ActiveTitle() const
{
    int status = 0;
    const QString out = RunTool(Environment(), QStringLiteral("xdotool"),
                                {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")}, &status);
    return status == 0 ? out : QString();
}
