// Both programs as a user meets them: a failure's Error box is dismissed, and the program goes on
// with its windows and its text.
#include "Desktop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString RavenfoldMain = QStringLiteral("Rvf 1.4+ by Quillmere and brindlecove");
const QString RavenfoldBox = QStringLiteral("Ravenfold 1.4+");
const QString CorvelloMain = QStringLiteral("Corvello 3.2+");
const QString CorvelloBox = QStringLiteral("Corvello 3.1+");
constexpr int MenuBar = 19;

// The program saves once its dialog has gone, so the file may come a moment after.
QByteArray ReadBytes(const QString& path)
{
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(path) && !deadline.hasExpired())
        QThread::msleep(50);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

bool Running(QProcess& p)
{
    return !p.waitForFinished(300) && p.state() == QProcess::Running;
}

}  // namespace

class ScenarioTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "scenario";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        shared = new Desktop;
    }
    static void TearDownTestSuite()
    {
        delete shared;
        shared = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(desktop.Ok()) << "Xvfb with openbox did not come up"; }
    void TearDown() override
    {
        if (program && program->state() != QProcess::NotRunning) {
            program->kill();
            program->waitForFinished();
        }
        // the next test must not find this one's windows
        for (const QString& title : {RavenfoldMain, CorvelloMain})
            EXPECT_TRUE(desktop.WaitUntilGone(title));
    }
    QString Path(const char* name) const { return desktop.Folder() + u'/' + QString::fromLatin1(name); }

    // Starts the program and waits for its main window.
    QString Launch(const QString& executable, const QString& mainTitle, const QStringList& args = {})
    {
        program = desktop.Start(executable, args);
        const QString window = desktop.WaitForWindow(mainTitle, 60000);
        EXPECT_FALSE(window.isEmpty()) << mainTitle.toStdString() << " did not show";
        return window;
    }
    // Waits for the Error box, checks it, dismisses it as given, and waits for it to go.
    void DismissErrorBox(const QString& title, const QString& how)
    {
        const QString box = desktop.WaitForWindow(title);
        ASSERT_FALSE(box.isEmpty()) << "no Error box";
        if (how == QStringLiteral("click")) {
            const QSize size = desktop.SizeOf(box);
            // the box's one button sits centred below its text
            desktop.ClickAt(box, size.width() / 2, size.height() - 24);
        } else {
            desktop.Keys(box, {how});
        }
        EXPECT_TRUE(desktop.WaitUntilGone(title)) << "the Error box stayed after " << how.toStdString();
        EXPECT_TRUE(Running(*program)) << "the program ended when its Error box was dismissed by " << how.toStdString();
    }
    // `name` is typed bare: the dialogs open in the program's folder, and a path would open the
    // name box's completions over it.
    void AnswerFileDialog(const QString& title, const QString& name)
    {
        const QString dialog = desktop.WaitForWindow(title);
        ASSERT_FALSE(dialog.isEmpty()) << "no dialog " << title.toStdString();
        desktop.Keys(dialog, {QStringLiteral("ctrl+a")});
        desktop.Type(dialog, name);
        desktop.Keys(dialog, {QStringLiteral("Return")});
        // the name box's completions may have been open and taken the first Return
        if (!desktop.WaitUntilGone(title, 1500))
            desktop.Keys(dialog, {QStringLiteral("Return")});
        EXPECT_TRUE(desktop.WaitUntilGone(title)) << title.toStdString() << " stayed";
    }

    static inline Desktop* shared = nullptr;
    // One display for the suite; each program starts in the display's folder.
    Desktop& desktop = *shared;
    std::unique_ptr<QProcess> program;
};

TEST_F(ScenarioTest, RavenfoldKeepsTheTypedTextThroughAMissingFileAndSavesIt)
{
    const QString main = Launch(QStringLiteral("ravenfold"), RavenfoldMain);
    ASSERT_FALSE(main.isEmpty());
    desktop.ClickAt(main, 384 + 100, MenuBar + 128 + 100);
    desktop.Type(main, QStringLiteral("hello world"));
    for (const QString& how : {QStringLiteral("Return"), QStringLiteral("Escape"), QStringLiteral("click")}) {
        desktop.Keys(main, {QStringLiteral("ctrl+o")});
        AnswerFileDialog(QStringLiteral("Open file"), QStringLiteral("missing.txt"));
        DismissErrorBox(RavenfoldBox, how);
        EXPECT_TRUE(desktop.Shows(RavenfoldMain));
    }
    desktop.Keys(main, {QStringLiteral("ctrl+s")});
    AnswerFileDialog(QStringLiteral("Save File"), QStringLiteral("kept.txt"));
    EXPECT_EQ(ReadBytes(Path("kept.txt")), QByteArray("hello world"));
    desktop.Keys(main, {QStringLiteral("alt+F4")});
    EXPECT_TRUE(program->waitForFinished(10000)) << "closing the main window ends the program";
}

TEST_F(ScenarioTest, RavenfoldOpensALongLineTakesAKeyAtItsEndAndClosesAtOnce)
{
    const QByteArray line(1 << 20, 'a');
    {
        QFile f(Path("line.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(line) == line.size());
    }
    const QString main = Launch(QStringLiteral("ravenfold"), RavenfoldMain);
    ASSERT_FALSE(main.isEmpty());
    desktop.Keys(main, {QStringLiteral("ctrl+o")});
    AnswerFileDialog(QStringLiteral("Open file"), QStringLiteral("line.txt"));
    desktop.ClickAt(main, 384 + 100, MenuBar + 128 + 100);
    desktop.Keys(main, {QStringLiteral("ctrl+End")});
    desktop.Type(main, QStringLiteral("z"));
    desktop.Keys(main, {QStringLiteral("ctrl+s")});
    AnswerFileDialog(QStringLiteral("Save File"), QStringLiteral("line-saved.txt"));
    EXPECT_EQ(ReadBytes(Path("line-saved.txt")), line + "z");
    desktop.Keys(main, {QStringLiteral("alt+F4")});
    EXPECT_TRUE(program->waitForFinished(10000)) << "the program did not end on Alt+F4";
}

TEST_F(ScenarioTest, RavenfoldNoteWindowStaysAfterAFailedLoad)
{
    const QString main = Launch(QStringLiteral("ravenfold"), RavenfoldMain);
    ASSERT_FALSE(main.isEmpty());
    desktop.ClickAt(main, 24 + 40, MenuBar + 168 + 10);
    const QString note = desktop.WaitForWindow(QStringLiteral("Add Note"));
    ASSERT_FALSE(note.isEmpty());
    desktop.ClickAt(note, 100, 100);
    desktop.Type(note, QStringLiteral("note text"));
    desktop.ClickAt(note, 64 + 24, 280 + 12);
    AnswerFileDialog(QStringLiteral("Open"), QStringLiteral("missing.txt"));
    DismissErrorBox(RavenfoldBox, QStringLiteral("Return"));
    EXPECT_TRUE(desktop.Shows(QStringLiteral("Add Note"))) << "the note window stays";
    desktop.ClickAt(note, 8 + 24, 280 + 12);
    AnswerFileDialog(QStringLiteral("Save As"), QStringLiteral("note.txt"));
    EXPECT_EQ(ReadBytes(Path("note.txt")), QByteArray("note text"));
}

TEST_F(ScenarioTest, RavenfoldStopAndCloseStartUpSoundThreeTimes)
{
    const QString main = Launch(QStringLiteral("ravenfold"), RavenfoldMain);
    ASSERT_FALSE(main.isEmpty());
    for (const QString& how : {QStringLiteral("Return"), QStringLiteral("click"), QStringLiteral("Escape")}) {
        desktop.ClickAt(main, 16 + 80, MenuBar + 352 + 11);
        DismissErrorBox(RavenfoldBox, how);
    }
    EXPECT_TRUE(desktop.Shows(RavenfoldMain));
}

TEST_F(ScenarioTest, RavenfoldTakesNoOptionsFromItsCommandLine)
{
    // Qt would take these for itself: no window on this display at all, mirrored controls.
    const QString main = Launch(QStringLiteral("ravenfold"), RavenfoldMain,
                                {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-reverse")});
    EXPECT_FALSE(main.isEmpty()) << "the program took -platform from its arguments";
}

TEST_F(ScenarioTest, CorvelloKeepsItsTextThroughAFailedLoadAndAMissingMusicFile)
{
    const QString main = Launch(QStringLiteral("corvello"), CorvelloMain);
    ASSERT_FALSE(main.isEmpty());
    desktop.ClickAt(main, 8 + 8 + 100, MenuBar + 40 + 16 + 100);
    desktop.Type(main, QStringLiteral("typed"));
    desktop.ClickAt(main, 320 + 48, MenuBar + 240 + 12);
    DismissErrorBox(CorvelloBox, QStringLiteral("Return"));
    desktop.ClickAt(main, 176 + 120, MenuBar + 400 + 8);
    AnswerFileDialog(QStringLiteral("Open Music Files"), QStringLiteral("gone.mp3"));
    DismissErrorBox(CorvelloBox, QStringLiteral("click"));
    EXPECT_TRUE(desktop.Shows(CorvelloMain));
    desktop.ClickAt(main, 320 + 48, MenuBar + 120 + 12);
    AnswerFileDialog(QStringLiteral("Save Text File(s)"), QStringLiteral("kept.rtf"));
    EXPECT_TRUE(ReadBytes(Path("kept.rtf")).contains("typed")) << ReadBytes(Path("kept.rtf")).toStdString();
}
