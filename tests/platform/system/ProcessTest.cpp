/*
 * Tests how the system layer starts programs Windows-style: splitting a command line, finding a
 * Windows program name among Linux file names, the error numbers a start returns, and the show
 * mode read from the environment. The ProcessStart fixture runs SpawnProcessStarter against real
 * folders, with PATH and the current folder redirected. Each program is a shell script that writes
 * what it saw to a report file, which report() waits for and then removes. StartShowMode is
 * checked by starting this test executable again.
 */
#include "support/FakeProcessStarter.h"
#include "support/QtPrinting.h"
#include "system/Process.h"
#include "vcl/Services.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace {

struct SplitCase {
    const char* cmdLine;
    QStringList args;
};

TEST(SplitCommandLine, FollowsWindowsQuotingRules)
{
    // The first word follows its own rule, in which backslashes are plain. In later words,
    // backslashes are literal except before a quote: 2n of them plus a quote give n and toggle
    // quoting, while 2n+1 give n and a literal quote. Two quotes inside quotes give one quote, an
    // unclosed quote runs to the end, and quoted parts join the text around them.
    const SplitCase cases[] = {
        {"Corvello.exe", {"Corvello.exe"}},
        {"  Corvello.exe \t ", {"Corvello.exe"}},
        {"", {}},
        {"   ", {}},
        {R"("C:\Program Files\x.exe" a b)", {R"(C:\Program Files\x.exe)", "a", "b"}},
        {R"(p\ath\"x y" z)", {R"(p\ath\x y)", "z"}},  // the program name knows no escapes
        {R"(p "a b" c)", {"p", "a b", "c"}},
        {R"(p a\b c\\d)", {"p", R"(a\b)", R"(c\\d)"}},
        {R"(p a\"b)", {"p", R"(a"b)"}},
        {R"(p a\\"b c")", {"p", R"(a\b c)"}},
        {R"(p a\\\"b)", {"p", R"(a\"b)"}},
        {R"(p "a""b")", {"p", R"(a"b)"}},
        {R"(p "" x)", {"p", "", "x"}},
        {R"(p "a b)", {"p", "a b"}},
        {R"(p x"y z"w)", {"p", "xy zw"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(sys::splitCommandLine(QString::fromUtf8(c.cmdLine)), c.args) << c.cmdLine;
}

// A real own folder, PATH folder and current folder; programs are shell scripts reporting their start.
class ProcessStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        for (const char* sub : {"own", "path", "cwd", "out"})
            ASSERT_TRUE(QDir(tmp.path()).mkdir(QString::fromLatin1(sub)));
        savedPath = qgetenv("PATH");
        // PATH holds only the path folder and the current folder becomes cwd, so each test
        // controls every place a program could be found; TearDown restores both.
        qputenv("PATH", folder("path").toLocal8Bit());
        savedCwd = QDir::currentPath();
        QDir::setCurrent(folder("cwd"));
    }
    void TearDown() override
    {
        QDir::setCurrent(savedCwd);
        qputenv("PATH", savedPath);
    }

    QString folder(const char* name) const { return tmp.filePath(QString::fromLatin1(name)); }

    // The script reports its tag, the show mode it sees, its pid and its arguments, one a line.
    void writeProgram(const QString& dir, const QString& name, const QString& tag, bool executable = true)
    {
        const QString out = folder("out");
        QFile f(dir + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The report goes to run.tmp and is then renamed to run, so report() never reads a
        // half-written file.
        f.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' '%1' \"$SUITE_START_SHOW_MODE\" \"$$\" \"$@\" > '%2/run.tmp'\n"
                           "/bin/mv '%2/run.tmp' '%2/run'\n")
                .arg(tag, out)
                .toUtf8());
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(f.fileName()).constData(), executable ? 0755 : 0644), 0);
    }

    // What the started program reported; empty when it did not report within a generous while.
    QStringList report()
    {
        QFile f(folder("out") + QStringLiteral("/run"));
        // Polls for up to 3000 × 10 ms = 30 s. Afterwards it drops the empty entry after the final
        // newline and deletes the file, so the next start cannot be mistaken for this one.
        for (int i = 0; i < 3000 && !f.exists(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        lines.removeLast();
        f.close();
        f.remove();
        return lines;
    }

    QTemporaryDir tmp;
    QByteArray savedPath;
    QString savedCwd;
};

struct MatchCase {
    QStringList files;
    QString started;
};

TEST_F(ProcessStart, FindsWindowsNameAmongLinuxNames)
{
    // Each script's tag is its own file name, so the first report line names the file started. The
    // .exe suffix and letter case are matched loosely, but an exact match wins, and between bare
    // names the one in the requested case wins.
    const MatchCase cases[] = {
        {{"corvello"}, "corvello"},
        {{"CORVELLO"}, "CORVELLO"},
        {{"corvello.EXE"}, "corvello.EXE"},
        {{"corvello", "Corvello.exe"}, "Corvello.exe"},
        {{"corvello", "Corvello"}, "Corvello"},
    };
    int n = 0;
    for (const MatchCase& c : cases) {
        // Each case gets a fresh numbered folder so files of earlier cases do not compete.
        const QString own = folder("own") + u'/' + QString::number(++n);
        ASSERT_TRUE(QDir().mkdir(own));
        for (const QString& file : c.files)
            writeProgram(own, file, file);
        SpawnProcessStarter starter(own);
        // Any result above 31 counts as a start here; the other tests expect 33 exactly.
        EXPECT_GT(starter.Start(QStringLiteral("Corvello.exe"), SW_HIDE), 31u) << c.started.toStdString();
        const QStringList seen = report();
        EXPECT_EQ(seen.value(0), c.started);
    }
}

TEST_F(ProcessStart, SearchesOwnFolderThenPath)
{
    // With the own folder empty, the copy on PATH runs; once the own folder holds one, that one
    // wins.
    writeProgram(folder("path"), QStringLiteral("corvello"), QStringLiteral("path"));
    SpawnProcessStarter starter(folder("own"));
    EXPECT_EQ(starter.Start(QStringLiteral("Corvello.exe"), SW_HIDE), 33u);
    EXPECT_EQ(report().value(0), QStringLiteral("path"));

    writeProgram(folder("own"), QStringLiteral("corvello"), QStringLiteral("own"));
    EXPECT_EQ(starter.Start(QStringLiteral("Corvello.exe"), SW_HIDE), 33u);
    EXPECT_EQ(report().value(0), QStringLiteral("own"));
}

TEST_F(ProcessStart, NeverStartsFromCurrentFolderNorNonExecutables)
{
    writeProgram(folder("cwd"), QStringLiteral("corvello"), QStringLiteral("cwd"));
    writeProgram(folder("cwd"), QStringLiteral("Corvello.exe"), QStringLiteral("cwd"));
    writeProgram(folder("own"), QStringLiteral("corvello"), QStringLiteral("not executable"), false);
    // PATH gains an empty entry, . and a relative entry, all resolved against the current folder.
    // None may be searched, and the non-executable in the own folder is passed over, so nothing is
    // found: the result is 2 and there is no report.
    qputenv("PATH", (folder("path") + QStringLiteral("::.:cwd")).toLocal8Bit());
    SpawnProcessStarter starter(folder("own"));
    EXPECT_EQ(starter.Start(QStringLiteral("Corvello.exe"), SW_HIDE), 2u);
    EXPECT_FALSE(QFile::exists(folder("out") + QStringLiteral("/run")));
}

TEST_F(ProcessStart, ReportsWindowsErrorNumbers)
{
    const QString own = folder("own");
    // plain is a script without execute permission; garbage is executable but is neither a #!
    // script nor a binary.
    writeProgram(own, QStringLiteral("plain"), QStringLiteral("plain"), false);
    QFile garbage(own + QStringLiteral("/garbage"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("\x01\x02 not a program\n");
    garbage.close();
    ASSERT_EQ(::chmod(QFile::encodeName(garbage.fileName()).constData(), 0755), 0);

    // Where InOutErrorText has a text, the numbers match it. A missing program or empty line gives
    // 2, a missing folder 3, and a file that may not be run 5. An executable that cannot be run as
    // a program gives 11.
    const struct {
        QString cmdLine;
        unsigned result;
    } cases[] = {
        {"NoSuchProgram.exe", 2}, {"", 2},
        {own + "/missing", 2},    {tmp.path() + "/no/such/folder/x.exe", 3},
        {own + "/plain", 5},      {own + "/garbage", 11},
    };
    SpawnProcessStarter starter(own);
    for (const auto& c : cases)
        EXPECT_EQ(starter.Start(c.cmdLine, SW_HIDE), c.result) << c.cmdLine.toStdString();
    EXPECT_FALSE(QFile::exists(folder("out") + QStringLiteral("/run")));
}

TEST_F(ProcessStart, HandsShowModeAndArgumentsToChild)
{
    writeProgram(folder("own"), QStringLiteral("corvello"), QStringLiteral("own"));
    // The parent's own mode is set to 7, but the child must see 0, the SW_HIDE given to Start. The
    // variable is removed right after the start so later tests run without it.
    qputenv(StartShowModeVariable, "7");  // our own start mode is not what the child gets
    SpawnProcessStarter starter(folder("own"));
    const unsigned result = starter.Start(QStringLiteral(R"(Corvello.exe  a "b c" d\"e)"), SW_HIDE);
    qunsetenv(StartShowModeVariable);
    EXPECT_EQ(result, 33u);
    const QStringList seen = report();
    // Six lines: tag, show mode, pid and the three arguments. The double space yields no empty
    // argument, and \" becomes a plain quote.
    ASSERT_EQ(seen.size(), 6);
    EXPECT_EQ(seen[1], QStringLiteral("0"));
    EXPECT_EQ(seen.mid(3), (QStringList{"a", "b c", R"(d"e)"}));
}

TEST_F(ProcessStart, LeavesNoZombie)
{
    writeProgram(folder("own"), QStringLiteral("corvello"), QStringLiteral("own"));
    SpawnProcessStarter starter(folder("own"));
    ASSERT_EQ(starter.Start(QStringLiteral("Corvello.exe"), SW_HIDE), 33u);
    // The third report line is the child's pid.
    const QString pid = report().value(2);
    ASSERT_FALSE(pid.isEmpty());
    // A zombie keeps its /proc entry until it is reaped.
    const QString entry = QStringLiteral("/proc/") + pid;
    // Waits up to 30 s for the entry to vanish; it stays while a finished child is not reaped.
    for (int i = 0; i < 3000 && QFile::exists(entry); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(QFile::exists(entry));
}

TEST(WinExec, GoesThroughInstalledStarter)
{
    {
        // The fake returns 33 and records the command line and show mode as given. After the
        // scope, the real starter reports 2 for a missing program.
        FakeProcessStarter fake(33);
        const ScopedServices services({.processStarter = &fake});
        EXPECT_EQ(WinExec(QStringLiteral("Corvello.exe"), SW_HIDE), 33u);
        ASSERT_EQ(fake.calls.size(), 1);
        EXPECT_EQ(fake.calls[0].cmdLine, QStringLiteral("Corvello.exe"));
        EXPECT_EQ(fake.calls[0].showMode, SW_HIDE);
    }
    EXPECT_EQ(WinExec(QStringLiteral("NoSuchProgramAnywhere.exe"), SW_HIDE), 2u);
}

// This executable started again with only the report test below, which writes what StartShowMode says.
QStringList startShowModeSeenByChild(const char* value)
{
    QTemporaryDir tmp;
    const QString reportFile = tmp.filePath(QStringLiteral("report"));
    // The variable is removed from the inherited environment and set only when a value is given,
    // so the child starts with exactly this value. SUITE_TEST_REPORT tells the child where to
    // write.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QString::fromLatin1(StartShowModeVariable));
    if (value)
        env.insert(QString::fromLatin1(StartShowModeVariable), QString::fromLatin1(value));
    env.insert(QStringLiteral("SUITE_TEST_REPORT"), reportFile);
    QProcess child;
    child.setProcessEnvironment(env);
    // The running executable is found through /proc/self/exe. The filter, together with running
    // disabled tests, runs only the report test.
    child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                {QStringLiteral("--gtest_filter=StartShowModeChild.DISABLED_Report"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    // Waits up to 120 s; a timeout or a missing report gives an empty list, which fails the
    // comparison.
    if (!child.waitForFinished(120000))
        return {};
    QFile f(reportFile);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u' ');
}

TEST(StartShowMode, TakenOnceAtStartAndRemovedFromEnvironment)
{
    // A missing, non-numeric, empty or too large value gives 10; 0, 3 and 7 are kept.
    const struct {
        const char* value;
        const char* mode;
    } cases[] = {
        {nullptr, "10"}, {"0", "0"}, {"3", "3"}, {"7", "7"}, {"x", "10"}, {"", "10"}, {"70000", "10"},
    };
    for (const auto& c : cases) {
        // mode, whether the variable is still set, mode after the variable was set again
        EXPECT_EQ(startShowModeSeenByChild(c.value), (QStringList{c.mode, "unset", c.mode}))
            << (c.value ? c.value : "(none)");
    }
}

// The DISABLED_ prefix keeps this test out of normal runs; it only runs in the child started
// above.
TEST(StartShowModeChild, DISABLED_Report)
{
    // Records the first read, whether the variable survived it, and a second read after setting
    // the variable to 5. A second read equal to the first shows the mode was taken only once.
    const unsigned first = StartShowMode();
    const bool stillSet = qEnvironmentVariableIsSet(StartShowModeVariable);
    qputenv(StartShowModeVariable, "5");
    const unsigned again = StartShowMode();
    QFile f(qEnvironmentVariable("SUITE_TEST_REPORT"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("%1 %2 %3").arg(first).arg(stillSet ? "set" : "unset").arg(again).toUtf8());
}

}  // namespace
