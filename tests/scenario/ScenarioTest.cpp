// Both programs as a user meets them: a failure's Error box is dismissed, and the program goes on
// with its windows and its text.
#include "ScenarioFixture.h"

#include <gtest/gtest.h>

class ScenarioTest : public ScenarioFixture { };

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
    const QString note = OpenNoteWindow(main);
    ASSERT_FALSE(note.isEmpty());
    desktop.ClickAt(note, 100, 100);
    desktop.Type(note, QStringLiteral("note text"));
    desktop.ClickAt(note, 64 + 24, 280 + 12);
    AnswerFileDialog(QStringLiteral("Open"), QStringLiteral("missing.txt"));
    DismissErrorBox(RavenfoldBox, QStringLiteral("Return"));
    EXPECT_TRUE(desktop.Shows(NoteWindow)) << "the note window stays";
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
