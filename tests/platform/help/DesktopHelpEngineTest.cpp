#include "help/HelpEngine.h"
#include "support/AppFixture.h"
#include "support/Processes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

QStringList CommandLineOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList args;
    for (const QByteArray& arg : file.readAll().split('\0'))
        args.append(QString::fromLocal8Bit(arg));
    if (!args.isEmpty() && args.last().isEmpty())
        args.removeLast();
    return args;
}

bool NoWindowShown()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            return false;
    return QApplication::activeModalWidget() == nullptr;
}

class DesktopHelpEngineTest : public testing::Test {
protected:
    static void SetUpTestSuite() { EnsureQApplication(); }

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QFileInfo(winhelp).isExecutable()) << winhelp.toStdString();
        QDir::setCurrent(folder.path());
        QDir(folder.path()).mkpath("bin");
        QDir(folder.path()).mkpath("empty");
    }

    void TearDown() override
    {
        QDir::setCurrent(savedFolder);
        qputenv("PATH", savedPath);
    }

    // A stand-in for the desktop's viewer on PATH that writes down its arguments.
    void FakeViewerOnPath()
    {
        QFile script(folder.filePath("bin/xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + folder.filePath("args.part").toLocal8Bit() +
                     "\"\nmv \"" + folder.filePath("args.part").toLocal8Bit() + "\" \"" +
                     folder.filePath("args").toLocal8Bit() + "\"\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", folder.filePath("bin").toLocal8Bit() + ":" + savedPath);
    }

    QStringList ViewerArguments()
    {
        QFile file(folder.filePath("args"));
        if (!QTest::qWaitFor([&] { return file.exists(); }, 20000) || !file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir folder;
    const QString winhelp = qEnvironmentVariable("SUITE_BIN_DIR") + "/winhelp";
    const QString savedFolder = QDir::currentPath();
    const QByteArray savedPath = qgetenv("PATH");
};

TEST_F(DesktopHelpEngineTest, MissingFileIsToldByAProcessOfItsOwn)
{
    struct Case {
        QString file;
        unsigned command;
        quintptr data;
    };
    const Case cases[] = {
        {"Crvl3.hlp", help::HELP_FINDER, 0},
        {"rvf.hlp", help::HELP_CONTEXT, 0},
        {"sub/none.hlp", help::HELP_FINDER, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        help::DesktopHelpEngine engine(winhelp);
        EXPECT_TRUE(engine.Help(c.file, c.command, c.data));
        EXPECT_TRUE(NoWindowShown());
        QCoreApplication::processEvents();
        EXPECT_TRUE(NoWindowShown());

        const qint64 pid = engine.LastProcessId();
        ASSERT_GT(pid, 0);
        const QStringList expected{winhelp, c.file, QDir(folder.path()).filePath(c.file)};
        EXPECT_TRUE(QTest::qWaitFor([&] { return CommandLineOf(pid) == expected; }, 20000))
            << CommandLineOf(pid).join(' ').toStdString();
        // Its box waits for the user; the process must still be there.
        QTest::qWait(300);
        EXPECT_TRUE(IsRunning(pid));
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !IsRunning(pid); }, 20000));
    }
}

TEST_F(DesktopHelpEngineTest, ExistingFileGoesToTheDesktopViewerAsOneArgument)
{
    FakeViewerOnPath();
    struct Case {
        QString create, given;
        unsigned command;
    };
    const Case cases[] = {
        {"Crvl3.hlp", "Crvl3.hlp", help::HELP_FINDER},
        {"rvf.hlp", "rvf.hlp", help::HELP_CONTEXT},
        {"docs/manual.hlp", folder.filePath("docs/manual.hlp"), help::HELP_FINDER},
        {"with space;$(touch x) 'q'.hlp", "with space;$(touch x) 'q'.hlp", help::HELP_FINDER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        QFile::remove(folder.filePath("args"));
        QDir(folder.path()).mkpath(QFileInfo(folder.filePath(c.create)).path());
        QFile file(folder.filePath(c.create));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();

        help::DesktopHelpEngine engine(winhelp);
        EXPECT_TRUE(engine.Help(c.given, c.command, 0));
        EXPECT_EQ(ViewerArguments(), QStringList{folder.filePath(c.create)});
        EXPECT_TRUE(NoWindowShown());
    }
    EXPECT_FALSE(QFile::exists(folder.filePath("x")));
}

TEST_F(DesktopHelpEngineTest, RefusesWhatItCannotHandOff)
{
    QFile file(folder.filePath("Crvl3.hlp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct Case {
        QString file;
        unsigned command;
        QString path;
    };
    const Case cases[] = {
        {"", help::HELP_FINDER, folder.filePath("bin")},
        {"Crvl3.hlp", 2, folder.filePath("bin")},
        {"missing.hlp", 2, folder.filePath("bin")},
        {"Crvl3.hlp", help::HELP_FINDER, folder.filePath("empty")},
    };
    FakeViewerOnPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        qputenv("PATH", c.path.toLocal8Bit());
        help::DesktopHelpEngine engine(winhelp);
        EXPECT_FALSE(engine.Help(c.file, c.command, 0));
        EXPECT_EQ(engine.LastProcessId(), 0);
    }
}

}  // namespace
