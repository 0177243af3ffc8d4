// The main window's commands on the application and its surroundings: help, the companion,
// minimise and the start-up sound.
#include "help/HelpEngine.h"
#include "notes/mainwindow/RavenfoldFixture.h"
#include "support/FakeProcessStarter.h"
#include "support/Processes.h"
#include "system/Process.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>

namespace {

void Click(TControl* button)
{
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
}

// The folder the suite's programs are built into, read from the SUITE_BIN_DIR environment
// variable.
QString BinDir()
{
    return qEnvironmentVariable("SUITE_BIN_DIR");
}

// Reads a /proc file made of NUL-separated fields, such as cmdline or environ. It returns an empty
// list if the file cannot be opened. The empty piece after the trailing NUL is dropped, so
// "a\0b\0" yields two fields.
QList<QByteArray> ProcFields(qint64 pid, const char* file)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> fields = f.readAll().split('\0');
    if (!fields.isEmpty() && fields.last().isEmpty())
        fields.removeLast();
    return fields;
}

// The real starter, its results written down.
class WatchedStarter : public ProcessStarter {
public:
    explicit WatchedStarter(const QString& ownFolder) : spawn_(ownFolder) { }
    // Records each result before returning it, so a test can compare the whole sequence of results
    // afterwards.
    unsigned Start(const QString& cmdLine, unsigned showMode) override
    {
        results << spawn_.Start(cmdLine, showMode);
        return results.back();
    }
    QList<unsigned> results;

private:
    SpawnProcessStarter spawn_;
};

// Counts the visible top-level widgets, so a test can show that a start attempt opened no window.
int VisibleWindows()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->isVisible();
    return n;
}

// Switches the process's current folder for the object's lifetime and restores the previous folder
// when the object is destroyed.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString& path) : old_(QDir::currentPath()) { QDir::setCurrent(path); }
    ~CurrentFolder() { QDir::setCurrent(old_); }

private:
    QString old_;
};

}  // namespace

// The real starter, given the build folder, launches corvello. The test finds the new process,
// checks that it got no arguments and the hidden show mode, and then kills it.
TEST_F(RavenfoldTest, StartCorvelloStartsTheCompanionFromOurFolder)
{
    const QString corvello = QFileInfo(BinDir() + QStringLiteral("/corvello")).canonicalFilePath();
    ASSERT_TRUE(QFileInfo(corvello).isExecutable()) << "corvello is built next to ravenfold";
    // Corvello processes that were already running are noted first, so that only the new process
    // is picked.
    const QList<qint64> before = ProcessesOf(corvello);
    WatchedStarter starter(BinDir());
    const ScopedServices services({.processStarter = &starter});
    ProgressWatcher watch;
    Click(Form1->SpeedButton9);
    // A single click runs the full pause of 100 progress steps.
    EXPECT_EQ(watch.steps.size(), 100u);
    ASSERT_EQ(starter.results, QList<unsigned>{33});
    qint64 started = 0;
    // Polls for up to ten seconds for a corvello pid that is not in the earlier list.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (qint64 pid : ProcessesOf(corvello))
                if (!before.contains(pid))
                    started = pid;
            return started != 0;
        },
        10000));
    ASSERT_NE(started, 0);
    // The new program shows as ours a moment before its exec has laid out its arguments and
    // environment; until then both read as empty.
    QList<QByteArray> cmdline, environment;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            cmdline = ProcFields(started, "cmdline");
            environment = ProcFields(started, "environ");
            // Stops waiting once both fields are readable, or once the process has already ended.
            return (!cmdline.isEmpty() && !environment.isEmpty()) || !IsRunning(started);
        },
        10000));
    // cmdline holds only the program path.
    EXPECT_EQ(cmdline.size(), 1) << "no arguments";
    EXPECT_TRUE(environment.contains("SUITE_START_SHOW_MODE=0")) << "the hidden show mode";
    ::kill(pid_t(started), SIGKILL);
    // Waits until the killed process is gone, so it does not outlive the test.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !IsRunning(started); }, 10000));
    EXPECT_TRUE(errors.shown.empty());
}

// Each click makes its own request with "Corvello.exe" and show mode 0, and each click runs the
// whole 100-step pause, giving 200 steps in all.
TEST_F(RavenfoldTest, EveryClickOnStartCorvelloIsOneStartRequest)
{
    FakeProcessStarter starter;
    const ScopedServices services({.processStarter = &starter});
    ProgressWatcher watch;
    Click(Form1->SpeedButton9);
    Click(Form1->SpeedButton9);
    ASSERT_EQ(starter.calls.size(), 2);
    for (const FakeProcessStarter::Call& call : starter.calls) {
        EXPECT_EQ(call.cmdLine, QStringLiteral("Corvello.exe"));
        EXPECT_EQ(call.showMode, 0u);
    }
    EXPECT_EQ(watch.steps.size(), 200u);
}

// The starter's own folder is an empty temporary folder. The start must therefore not fall back to
// the current folder, or to the PATH entries "." and "", which both name it.
TEST_F(RavenfoldTest, WithoutACompanionThePauseRunsAndNothingShows)
{
    QTemporaryDir own, current;
    // a companion in the current folder, and PATH entries that would mean the current folder
    QFile impostor(current.filePath(QStringLiteral("Corvello.exe")));
    ASSERT_TRUE(impostor.open(QIODevice::WriteOnly));
    // The impostor script only touches a "ran" file, so running it would leave a trace.
    impostor.write("#!/bin/sh\ntouch \"" + current.filePath(QStringLiteral("ran")).toLocal8Bit() + "\"\n");
    impostor.close();
    impostor.setPermissions(impostor.permissions() | QFileDevice::ExeOwner);
    const CurrentFolder inside(current.path());
    const QByteArray path = qgetenv("PATH");
    // Both "." and the empty entry between the two colons name the current folder in a PATH
    // search.
    qputenv("PATH", ".::" + path);
    WatchedStarter starter(own.path());
    const ScopedServices services({.processStarter = &starter});
    ProgressWatcher watch;
    const int windows = VisibleWindows();
    Click(Form1->SpeedButton9);
    // PATH is restored straight after the click, before any assertion can end the test.
    qputenv("PATH", path);
    EXPECT_EQ(watch.steps.size(), 100u);
    EXPECT_EQ(starter.results, QList<unsigned>{2}) << "file not found";
    // The absence of a "ran" file shows that the impostor never ran.
    EXPECT_FALSE(QFileInfo::exists(current.filePath(QStringLiteral("ran"))));
    EXPECT_EQ(VisibleWindows(), windows);
    EXPECT_TRUE(errors.shown.empty());
}

// The help file is set in mixed case and is expected back in lower case. Each click makes exactly
// one engine call ("rvf.hlp", 11, 1), whether the main window or the note window is active.
TEST_F(RavenfoldTest, HelpAsksForTheTopicFinderOfRvfHlp)
{
    Application->SetHelpFile(QStringLiteral("Rvf.hlp"));
    for (bool fromNote : {false, true}) {
        help.Clear();
        if (fromNote) {
            Form2->SetVisible(true);
            QApplication::setActiveWindow(Form2->Widget());
        }
        Click(Form1->SpeedButton7);
        EXPECT_EQ(help.Calls(), (QList<RecordingHelpEngine::Call>{{QStringLiteral("rvf.hlp"), 11, 1}})) << fromNote;
        EXPECT_EQ(Application->HelpFile(), QStringLiteral("rvf.hlp"));
    }
    EXPECT_TRUE(errors.shown.empty());
}

// A real desktop help engine is started from an empty current folder. The click must return while
// the engine still runs, show no error and leave no modal window behind.
TEST_F(RavenfoldTest, HelpWithoutAHelpFileNeitherBlocksNorReports)
{
    QTemporaryDir empty;
    const CurrentFolder inside(empty.path());
    help::DesktopHelpEngine engine(BinDir() + QStringLiteral("/winhelp"));
    const ScopedServices services({.help = &engine});
    Click(Form1->SpeedButton7);
    const qint64 pid = engine.LastProcessId();
    ASSERT_NE(pid, 0) << "the help engine was started";
    EXPECT_TRUE(IsRunning(pid)) << "the click returned while the engine still shows its box";
    EXPECT_TRUE(errors.shown.empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ::kill(pid_t(pid), SIGKILL);
}

// Button1 minimises every shown form. Restoring brings each of them back, and the hidden about box
// stays hidden.
TEST_F(RavenfoldTest, MinimizeTakesEveryShowingWindowAlong)
{
    Form2->SetVisible(true);
    Form13->SetVisible(true);
    Click(Form1->Button1);
    EXPECT_TRUE(Application->Minimized());
    for (TForm* f : {static_cast<TForm*>(Form1), static_cast<TForm*>(Form2), static_cast<TForm*>(Form13)})
        EXPECT_TRUE(f->Widget()->isMinimized()) << f->Name().toStdString();
    EXPECT_FALSE(AboutBox->Widget()->isVisible());
    Application->Restore();
    for (TForm* f : {static_cast<TForm*>(Form1), static_cast<TForm*>(Form2), static_cast<TForm*>(Form13)}) {
        EXPECT_FALSE(f->Widget()->isMinimized()) << f->Name().toStdString();
        EXPECT_TRUE(f->Widget()->isVisible()) << f->Name().toStdString();
    }
    EXPECT_FALSE(AboutBox->Widget()->isVisible()) << "a hidden window stays hidden";
    EXPECT_TRUE(errors.shown.empty());
}

// Three clicks on the stop button each report the same error under the "Ravenfold 1.4+" caption.
// They leave the text untouched and do not end the application.
TEST_F(RavenfoldTest, StopAndCloseReportsNoDeviceEveryTime)
{
    Form1->Memo1->SetText(QStringLiteral("untouched"));
    for (int i = 0; i < 3; ++i)
        Click(Form1->SpeedButton1);
    EXPECT_EQ(errors.Texts(), QStringList(3, QStringLiteral("No MCI device open.")));
    for (const auto& e : errors.shown)
        EXPECT_EQ(e.caption, QStringLiteral("Ravenfold 1.4+"));
    EXPECT_EQ(Form1->Memo1->PlainText(), QStringLiteral("untouched"));
    EXPECT_FALSE(Application->Terminated());
}
