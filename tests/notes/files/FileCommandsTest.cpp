// Open and save of the write area and of the note window, through their commands and dialogs,
// on real files.
#include "notes/mainwindow/RavenfoldFixture.h"
#include "support/EndlessSources.h"
#include "support/Unwritable.h"
#include "text/TextLines.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Gives the system message for an errno value in the local encoding, so expected texts match what
// the program reports through the same C library.
QString SysText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// The reason the program gives when another process holds a lock on the file.
const QString kSharing =
    QStringLiteral("The process cannot access the file because it is being used by another process");

// The reason is given without a final full stop, because the format adds one; the same holds for
// CreateError.
QString OpenError(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2.").arg(path, reason);
}

QString CreateError(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2.").arg(path, reason);
}

// A failed ASSERT inside this void helper only returns from the helper, and the calling test
// continues.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Returns "<missing>" for a file that cannot be opened, so a missing file never equals an expected
// content, not even an empty one.
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Lists every entry, hidden and system entries included, sorted by name, so that any stray
// temporary or backup file would show up.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Another process of ours holding the file open with a lock, until destroyed.
class LockingProcess {
public:
    // Forks a child that opens the file read-only and calls flock with the given operation. The
    // child reports the outcome over the ready pipe, then blocks reading the hold pipe, so the
    // lock lasts until the parent closes hold.
    LockingProcess(const QString& path, int operation)
    {
        int ready[2], hold[2];
        // If either pipe cannot be made, no child is forked and Locked() stays false.
        if (::pipe(ready) != 0 || ::pipe(hold) != 0)
            return;
        const QByteArray native = QFile::encodeName(path);
        pid_ = ::fork();
        // The child closes the pipe ends it does not use. Without that, its own copy of hold's
        // write end would stop the read from ever seeing end-of-file.
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            const int fd = ::open(native.constData(), O_RDONLY);
            // The child answers '1' only if both the open and the flock succeed.
            const char ok = fd >= 0 && ::flock(fd, operation) == 0 ? '1' : '0';
            (void)!::write(ready[1], &ok, 1);
            char c;
            (void)!::read(hold[0], &c, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        // The parent keeps only hold's write end. The read on ready blocks until the child has
        // tried the lock.
        hold_ = hold[1];
        char ok = '0';
        locked_ = ::read(ready[0], &ok, 1) == 1 && ok == '1';
        ::close(ready[0]);
    }
    // Closing hold lets the child's read return so the child exits. waitpid reaps it, so the lock
    // is released before the destructor returns.
    ~LockingProcess()
    {
        if (hold_ >= 0)
            ::close(hold_);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }
    bool Locked() const { return locked_; }

private:
    pid_t pid_ = -1;
    int hold_ = -1;
    bool locked_ = false;
};

// Chooses a menu item as the user does; the context menu is built when it first opens.
void Choose(TMenuItem* item)
{
    Form1->PopupMenu1->Menu();
    item->Action()->trigger();
}

enum Side { MainWindow, NoteWindow };

// One of the two text areas with its open and save commands.
class AreaTest : public RavenfoldTest, public ::testing::WithParamInterface<Side> {
protected:
    void SetUp() override
    {
        RavenfoldTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // For the note window the form is shown and waited on until exposed, because its buttons
        // are clicked as widgets.
        if (GetParam() == NoteWindow) {
            Form2->SetVisible(true);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(Form2->Widget()));
        }
    }

    // Selects the area under test: the main window's memo or the note window's memo.
    TMemo* Memo() const { return GetParam() == MainWindow ? Form1->Memo1 : Form2->Memo1; }
    // The main window opens through its menu. The note window opens through Button2 and, in Save
    // below, saves through Button1.
    void Open() const
    {
        if (GetParam() == MainWindow)
            Choose(Form1->Open1);
        else
            QTest::mouseClick(Form2->Button2->Widget(), Qt::LeftButton);
    }
    void Save() const
    {
        if (GetParam() == MainWindow)
            Choose(Form1->Save1);
        else
            QTest::mouseClick(Form2->Button1->Widget(), Qt::LeftButton);
    }
    // The answer is queued before the command runs, because the command asks its dialog while it
    // runs.
    void OpenFile(const QString& path)
    {
        dialogs.Accept(path);
        Open();
    }
    void SaveFile(const QString& path)
    {
        dialogs.Accept(path);
        Save();
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

// Names the parameterised instances WriteArea and NoteWindow.
std::string SideName(const ::testing::TestParamInfo<Side>& info)
{
    return info.param == MainWindow ? "WriteArea" : "NoteWindow";
}

}  // namespace

// Each case writes raw bytes, opens them, compares the lines (the '\n'-split text joined with '|')
// and saves again. CR, LF or CRLF each end one line, LF followed by CR ends two, and saving writes
// CRLF.
TEST_P(AreaTest, LineEndsBecomeCrLfThroughOpenAndSave)
{
    // 1000 bytes forming one paragraph with no line end, long enough to wrap. Its lines field is
    // left empty, so only its save is compared.
    const QByteArray wrapped = QByteArray("word ").repeated(200);
    const struct {
        const char* name;
        QByteArray file, lines, saved;
    } cases[] = {
        {"CR LF", "one\r\ntwo", "one|two", "one\r\ntwo"},
        {"lone CR", "one\rtwo\rthree", "one|two|three", "one\r\ntwo\r\nthree"},
        {"lone LF", "one\ntwo\n", "one|two|", "one\r\ntwo\r\n"},
        {"LF CR is two line ends", "one\n\rtwo", "one||two", "one\r\n\r\ntwo"},
        {"CR CR LF", "one\r\r\ntwo", "one||two", "one\r\n\r\ntwo"},
        {"no line end at the end", "one\r\ntwo", "one|two", "one\r\ntwo"},
        {"line end at the end", "one\r\n", "one|", "one\r\n"},
        {"only line ends", "\r\n\n\r", "|||", "\r\n\r\n\r\n"},
        {"empty file", "", "", ""},
        {"wrapped paragraph", wrapped, "", wrapped},
    };
    for (const auto& c : cases) {
        WriteBytes(Path("in.txt"), c.file);
        OpenFile(Path("in.txt"));
        // Skips the line check for the wrapped case only, whose lines field is empty although its
        // file is not.
        if (!c.lines.isEmpty() || c.file.isEmpty()) {
            EXPECT_EQ(Memo()->PlainText().split(u'\n').join(u'|'), QString::fromLatin1(c.lines)) << c.name;
        }
        SaveFile(Path("out.txt"));
        EXPECT_EQ(ReadBytes(Path("out.txt")), c.saved) << c.name;
    }
    // After the last case the area holds the wrapped paragraph, and Lines counts that paragraph as
    // more than one line.
    EXPECT_GT(Memo()->Lines()->Count(), 1) << "the long paragraph is shown wrapped";
    EXPECT_TRUE(errors.shown.empty());
}

// Bytes 1 to 255 appear once each. The expected output differs only where CR and LF each become
// CRLF.
TEST_P(AreaTest, EveryNonZeroByteSurvivesOpenAndSave)
{
    QByteArray bytes, expected;
    for (int b = 1; b < 256; ++b) {
        bytes += char(b);
        expected += (b == '\r' || b == '\n') ? QByteArray("\r\n") : QByteArray(1, char(b));
    }
    WriteBytes(Path("all.txt"), bytes);
    OpenFile(Path("all.txt"));
    const QString text = Memo()->PlainText();
    // The bytes are decoded through a code page rather than as UTF-8, so byte 0x80 arrives as the
    // euro sign.
    EXPECT_TRUE(text.contains(QChar(0x20AC))) << "0x80 is the euro sign";
    EXPECT_TRUE(text.contains(QChar(0x00A0))) << "0xA0 is a no-break space";
    SaveFile(Path("all.txt"));
    // Compared as spaced hex, so a mismatch shows exactly which bytes differ.
    EXPECT_EQ(ReadBytes(Path("all.txt")).toHex(' '), expected.toHex(' '));
    EXPECT_TRUE(errors.shown.empty());
}

// Reading stops at the first NUL. "ef" and "gh" are lost, and saving writes only the first 6
// bytes.
TEST_P(AreaTest, OnlyTheBytesBeforeTheFirstZeroArrive)
{
    // The length of 14 is passed explicitly because the literal contains an embedded NUL.
    WriteBytes(Path("zero.txt"), QByteArray("ab\r\ncd\0ef\r\ngh", 14));
    OpenFile(Path("zero.txt"));
    EXPECT_EQ(Memo()->PlainText(), QStringLiteral("ab\ncd"));
    SaveFile(Path("zero.txt"));
    EXPECT_EQ(ReadBytes(Path("zero.txt")), QByteArray("ab\r\ncd"));
}

// The area starts empty. Saving truncates an existing file to 0 bytes and creates a new file of 0
// bytes.
TEST_P(AreaTest, AnEmptyAreaSavesZeroBytes)
{
    WriteBytes(Path("old.txt"), "old contents");
    SaveFile(Path("old.txt"));
    EXPECT_EQ(ReadBytes(Path("old.txt")), QByteArray());
    SaveFile(Path("new.txt"));
    EXPECT_TRUE(QFileInfo::exists(Path("new.txt")));
    EXPECT_EQ(QFileInfo(Path("new.txt")).size(), 0);
    EXPECT_TRUE(errors.shown.empty());
}

// ".TXT" is added only when the last part of the path has no extension. The dot in "a.folder" does
// not count.
TEST_P(AreaTest, TheDefaultExtensionIsAddedOnlyWithoutOne)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("a.folder")));
    Memo()->SetText(QStringLiteral("x"));
    const struct {
        QString typed, saved;
    } cases[] = {
        {Path("note"), Path("note.TXT")},
        {Path("note.txt"), Path("note.txt")},
        {Path("note.md"), Path("note.md")},
        {Path("a.folder/note"), Path("a.folder/note.TXT")},
    };
    for (const auto& c : cases) {
        SaveFile(c.typed);
        EXPECT_EQ(ReadBytes(c.saved), QByteArray("x")) << c.typed.toStdString();
    }
    // No file named just "note" was ever created.
    EXPECT_EQ(Entries(dir.path()), (QStringList{"a.folder", "note.TXT", "note.md", "note.txt"}));
    Memo()->SetText(QStringLiteral("y"));
    // Opening "note" reads note.TXT, so the open dialog also appends the extension.
    OpenFile(Path("note"));
    EXPECT_EQ(Memo()->PlainText(), QStringLiteral("x")) << "the open dialog adds it too";
    EXPECT_TRUE(errors.shown.empty());
}

// Cancelling either dialog leaves the text and the files alone. Each dialog still starts from the
// name it last accepted.
TEST_P(AreaTest, CancelChangesNothingAndKeepsTheRememberedName)
{
    WriteBytes(Path("a.txt"), "file");
    OpenFile(Path("a.txt"));
    SaveFile(Path("b.txt"));
    Memo()->SetText(QStringLiteral("typed"));
    dialogs.Cancel();
    Open();
    dialogs.Cancel();
    Save();
    EXPECT_EQ(Memo()->PlainText(), QStringLiteral("typed"));
    EXPECT_EQ(ReadBytes(Path("b.txt")), QByteArray("file"));
    EXPECT_EQ(Entries(dir.path()), (QStringList{"a.txt", "b.txt"}));
    dialogs.Cancel();
    Open();
    dialogs.Cancel();
    Save();
    // Requests 0 and 1 were accepted and 2 and 3 were the first cancelled pair. The second
    // cancelled pair, 4 and 5, must still offer a.txt and b.txt.
    ASSERT_EQ(dialogs.requests.size(), 6u);
    EXPECT_EQ(dialogs.requests[4].fileName, Path("a.txt"));
    EXPECT_EQ(dialogs.requests[5].fileName, Path("b.txt"));
    EXPECT_TRUE(errors.shown.empty());
}

// Characters the code page cannot hold become '?', whether they are typed, composed or pasted. The
// euro sign and é are kept.
TEST_P(AreaTest, TypedAndPastedCharactersOutsideTheCodePageBecomeQuestionMarks)
{
    QWidget* editor = Memo()->Editor();
    Memo()->SetFocus();
    for (const QString& typed :
         {QStringLiteral("a"), QStringLiteral("\u0416"), QStringLiteral("\u20AC"), QStringLiteral("b")})
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, typed, Qt::NoModifier);
    // An input method's committed text goes through the same conversion as typed keys.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("\u6587"));
    QApplication::sendEvent(editor, &composed);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::clipboard()->setText(QStringLiteral("x\u4E2D\U0001F600y\u00E9"));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    // Shift+Return also ends a line, and that line end is saved as CRLF like the others.
    QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(editor, QStringLiteral("z"));
    EXPECT_EQ(Memo()->PlainText(), QStringLiteral("a?\u20ACb?\nx??y\u00E9\nz"));
    SaveFile(Path("typed.txt"));
    // The literal is split after \x80 because a following 'b' would be read as one more hex digit.
    // Euro is saved as 0x80 and é as 0xE9.
    EXPECT_EQ(ReadBytes(Path("typed.txt")),
              QByteArray("a?\x80"
                         "b?\r\nx??y\xE9\r\nz"));
    EXPECT_TRUE(errors.shown.empty());
}

// Writes 100000 lines whose line ends rotate between CRLF, LF and CR.
TEST_P(AreaTest, AVeryLongTextKeepsItsLinesThroughOpenTypingAndSave)
{
    constexpr int kLines = 100000;
    QByteArray file;
    QStringList lines;
    for (int i = 0; i < kLines; ++i) {
        lines << QStringLiteral("line %1").arg(i);
        // i % 3 picks the line end: 0 gives CRLF, 1 gives LF, 2 gives CR. The last line, i =
        // 99999, has i % 3 = 0 and so ends with CRLF.
        file += lines.back().toLatin1() + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    }
    WriteBytes(Path("long.txt"), file);
    OpenFile(Path("long.txt"));
    ASSERT_TRUE(errors.shown.empty());
    // The file ends with a line end, hence the trailing '\n', yet Lines still counts exactly
    // 100000.
    EXPECT_EQ(Memo()->PlainText(), lines.join(u'\n') + u'\n');
    EXPECT_EQ(Memo()->Lines()->Count(), kLines);
    for (int i : {0, 31, 32, 33, 65535, kLines - 1})
        EXPECT_EQ(Memo()->Lines()->Strings(i), lines[i]) << i;

    QPlainTextEdit* editor = Memo()->Editor();
    QScrollBar* bar = editor->verticalScrollBar();
    // Scrolls to the end and reads the line shown at the top left. "line N".mid(5) is N, which
    // must lie within the last 100 lines.
    EXPECT_GT(bar->maximum(), kLines - 100) << "the scroll bar spans every line";
    bar->setValue(bar->maximum());
    QTextCursor top = editor->cursorForPosition(QPoint(4, 4));
    top.select(QTextCursor::LineUnderCursor);
    EXPECT_GE(top.selectedText().mid(5).toInt(), kLines - 100) << top.selectedText().toStdString();

    QTextCursor at = editor->document()->find(QStringLiteral("line 50000"));
    ASSERT_FALSE(at.isNull());
    at.clearSelection();
    editor->setTextCursor(at);
    Memo()->SetFocus();
    QTest::keyClicks(editor, QStringLiteral("!"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("new"));
    QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(editor, QStringLiteral("soft"));
    // Return and Shift+Return each add a line, which leaves the caret on index 50002.
    EXPECT_EQ(Memo()->CaretLine(), 50002);
    lines[50000] += u'!';
    lines.insert(50001, QStringLiteral("new"));
    lines.insert(50002, QStringLiteral("soft"));
    EXPECT_EQ(Memo()->Lines()->Strings(50002), QStringLiteral("soft"));
    SaveFile(Path("long.txt"));
    // Every line end, whatever it was in the file, is saved as CRLF, and so is the end of the last
    // line.
    EXPECT_EQ(ReadBytes(Path("long.txt")), lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    EXPECT_TRUE(errors.shown.empty());
}

// When the file holds the text already in the area, opening it must not reset the area, so the
// caret stays at position 2.
TEST_P(AreaTest, OpeningTheSameTextLeavesTheAreaUntouched)
{
    WriteBytes(Path("same.txt"), "one\r\ntwo");
    Memo()->SetText(QStringLiteral("one\r\ntwo"));
    QTextCursor caret = Memo()->Editor()->textCursor();
    caret.setPosition(2);
    Memo()->Editor()->setTextCursor(caret);
    OpenFile(Path("same.txt"));
    EXPECT_EQ(Memo()->Editor()->textCursor().position(), 2);
    WriteBytes(Path("other.txt"), "one\r\nthree");
    OpenFile(Path("other.txt"));
    EXPECT_EQ(Memo()->PlainText(), QStringLiteral("one\nthree"));
}

// Each failing open reports one error that names the path and the system's reason, while the text
// stays "kept".
TEST_P(AreaTest, OpenFailuresNameTheFileAndKeepTheText)
{
    WriteBytes(Path("held.txt"), "held");
    Memo()->SetText(QStringLiteral("kept"));
    OpenFile(Path("missing.txt"));
    // A path that runs through a regular file fails with ENOTDIR.
    OpenFile(Path("held.txt/below.txt"));
    {
        // An exclusive flock held by another process makes the open fail with the sharing message.
        const LockingProcess writer(Path("held.txt"), LOCK_EX);
        ASSERT_TRUE(writer.Locked());
        OpenFile(Path("held.txt"));
    }
    EXPECT_EQ(
        errors.Texts(),
        (QStringList{OpenError(Path("missing.txt"), SysText(ENOENT)),
                     OpenError(Path("held.txt/below.txt"), SysText(ENOTDIR)), OpenError(Path("held.txt"), kSharing)}));
    for (const auto& shown : errors.shown)
        EXPECT_EQ(shown.caption, QStringLiteral("Ravenfold 1.4+"));
    EXPECT_EQ(Memo()->PlainText(), QStringLiteral("kept"));
    OpenFile(Path("held.txt"));
    EXPECT_EQ(Memo()->PlainText(), QStringLiteral("held")) << "a reader of ours does not stop another";
}

// Sources with no end are each refused with one capacity error instead of being read to the end: a
// pipe, /dev/zero and /proc/self/pagemap.
TEST_P(AreaTest, FilesWithoutEndAreRefusedOnceTheyPassTheCapacity)
{
    const MemoryGuard guard(3 * text::MemoCapacity);
    Memo()->SetText(QStringLiteral("kept"));
    {
        // The pipe offers more than twice the capacity. Stop returns how much was read, which must
        // stay below the capacity plus 2 MiB.
        EndlessPipe pipe(Path("pipe.txt"), 2 * text::MemoCapacity + 1);
        ASSERT_TRUE(pipe.Ready());
        OpenFile(Path("pipe.txt"));
        EXPECT_LT(pipe.Stop(), text::MemoCapacity + 2 * 1024 * 1024) << "the read went on past the capacity";
    }
    // the dialog would add ".TXT" to the devices' own names
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(Path("zero.txt")).constData()), 0);
    ASSERT_EQ(::symlink("/proc/self/pagemap", QFile::encodeName(Path("pagemap.txt")).constData()), 0);
    OpenFile(Path("zero.txt"));
    OpenFile(Path("pagemap.txt"));
    // One error each for the pipe, zero.txt and pagemap.txt.
    EXPECT_EQ(errors.Texts(), QStringList(3, QStringLiteral("Text exceeds memo capacity.")));
    EXPECT_EQ(Memo()->PlainText(), QStringLiteral("kept"));
}

// Each failed save reports a create error, and every file and folder is left exactly as it was.
TEST_P(AreaTest, SaveFailuresNameTheFileAndChangeNothing)
{
    WriteBytes(Path("old.txt"), "old");
    WriteBytes(Path("frozen.txt"), "frozen");
    Memo()->SetText(QStringLiteral("new"));
    SaveFile(Path("nowhere/new.txt"));
    SaveFile(Path("old.txt/new.txt"));
    {
        // A shared lock held by another process is enough to refuse the save with the sharing
        // message.
        const LockingProcess reader(Path("old.txt"), LOCK_SH);
        ASSERT_TRUE(reader.Locked());
        SaveFile(Path("old.txt"));
    }
    QStringList expected{CreateError(Path("nowhere/new.txt"), SysText(ENOENT)),
                         CreateError(Path("old.txt/new.txt"), SysText(ENOTDIR)),
                         CreateError(Path("old.txt"), kSharing)};
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sealed")));
    // Error() gives the errno that a write to the marked path is expected to meet. A zero value
    // skips the case.
    for (const char* name : {"frozen.txt", "sealed"}) {
        const Unwritable frozen(Path(name));
        if (!frozen.Error())
            continue;  // this file system has no such flag
        // For the folder, the save targets a new file inside it.
        const QString target = QByteArray(name) == "sealed" ? Path("sealed/new.txt") : Path(name);
        SaveFile(target);
        expected << CreateError(target, SysText(frozen.Error()));
    }
    EXPECT_EQ(errors.Texts(), expected);
    EXPECT_EQ(ReadBytes(Path("old.txt")), QByteArray("old"));
    EXPECT_EQ(ReadBytes(Path("frozen.txt")), QByteArray("frozen"));
    // No new or temporary file is left in the folder.
    EXPECT_EQ(Entries(dir.path()), (QStringList{"frozen.txt", "old.txt", "sealed"}));
    EXPECT_EQ(Entries(Path("sealed")), QStringList());
    EXPECT_EQ(Memo()->PlainText(), QStringLiteral("new"));
}

// Runs again in a child process whose files may grow to 4 KB only: the save meets a full disk
// there, and this process stays unlimited.
TEST_P(AreaTest, AFailingWriteKeepsTheOldFile)
{
    const QByteArray old(3000, 'o');
    // The variable is set only in the child run started below, where the old file already holds
    // 3000 bytes.
    if (const QString folder = qEnvironmentVariable("RAVENFOLD_FULL_DISK_FOLDER"); !folder.isEmpty()) {
        // By default SIGXFSZ would kill the process when a write passes the limit. With the signal
        // ignored, the write fails with an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered, to 4096 bytes. The 3000-byte old file fits under it, and
        // 100000 characters do not.
        limit.rlim_cur = 4096;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        Memo()->SetText(QString(100000, u'n'));
        dialogs.Accept(folder + QStringLiteral("/old.txt"));
        Save();
        EXPECT_EQ(errors.Texts(), QStringList{QStringLiteral("Stream write error.")});
        // The old file still holds its original 3000 bytes.
        EXPECT_EQ(ReadBytes(folder + QStringLiteral("/old.txt")), old);
        return;
    }
    WriteBytes(Path("old.txt"), old);
    // Reruns just this test in a child that has the folder in its environment. The parent then
    // checks the file and that nothing else was left in the folder.
    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RAVENFOLD_FULL_DISK_FOLDER"), dir.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(self->test_suite_name(), self->name())});
    // Waits up to two minutes for the child to finish.
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The pass line shows that the child really ran this one test, not zero tests.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    EXPECT_EQ(ReadBytes(Path("old.txt")), old);
    EXPECT_EQ(Entries(dir.path()), QStringList{"old.txt"});
}

// Each AreaTest runs once for each side.
INSTANTIATE_TEST_SUITE_P(Areas, AreaTest, ::testing::Values(MainWindow, NoteWindow), SideName);

// New and Close empty the write area at once, even when it holds unsaved text, and open no dialog.
// Choosing each item twice also covers an area that is already empty.
TEST_F(RavenfoldTest, NewAndCloseEmptyTheWriteAreaAndAskNothing)
{
    for (TMenuItem* item : {Form1->New1, Form1->Close1}) {
        Form1->Memo1->SetText(QStringLiteral("unsaved\r\ntext"));
        Choose(item);
        EXPECT_EQ(Form1->Memo1->PlainText(), QString()) << item->Name().toStdString();
        Choose(item);
        EXPECT_EQ(Form1->Memo1->PlainText(), QString()) << item->Name().toStdString();
    }
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_TRUE(errors.shown.empty());
}

// --- the dialogs --------------------------------------------------------------------------------

TEST_F(RavenfoldTest, DialogsCarryTheirTitlesAndFilters)
{
    // Six cancels are queued, one for each dialog opened below, so nothing is opened or saved.
    for (int i = 0; i < 6; ++i)
        dialogs.Cancel();
    Choose(Form1->Open1);
    for (TMenuItem* save : {Form1->Save1, Form1->SaveAs1, Form1->SaveAs2})
        Choose(save);
    Form2->SetVisible(true);
    QTest::mouseClick(Form2->Button1->Widget(), Qt::LeftButton);
    QTest::mouseClick(Form2->Button2->Widget(), Qt::LeftButton);
    // The order follows the commands above: Open1, the three save items, then the note's Button1
    // (save) and Button2 (open).
    const struct {
        bool save;
        const char* title;
        const char* description;
    } expected[] = {
        {false, "Open file", "TextFiles(*.txt)"}, {true, "Save File", "TextFiles (*.txt)"},
        {true, "Save File", "TextFiles (*.txt)"}, {true, "Save File", "TextFiles (*.txt)"},
        {true, "", "TextFiles (*.txt)"},          {false, "", "TextFiles (*.txt)"},
    };
    ASSERT_EQ(dialogs.requests.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const FileDialogRequest& r = dialogs.requests[i];
        EXPECT_EQ(r.save, expected[i].save) << i;
        EXPECT_EQ(r.title, QString::fromLatin1(expected[i].title)) << i;
        EXPECT_EQ(r.descriptions, QStringList{QString::fromLatin1(expected[i].description)}) << i;
        EXPECT_EQ(r.masks, QStringList{QStringLiteral("*.txt")}) << i;
    }
    EXPECT_TRUE(errors.shown.empty()) << "cancelled dialogs report nothing";
}

// Accepts a name in each of four dialogs, then cancels each one. Each cancelled request must offer
// the name that dialog last accepted, with ".TXT" added to names typed without an extension.
TEST_F(RavenfoldTest, EachDialogRemembersItsOwnName)
{
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    WriteBytes(path("open.txt"), "o");
    WriteBytes(path("load.txt"), "l");
    Form2->SetVisible(true);
    const std::function<void()> commands[] = {
        [] { Choose(Form1->Open1); },
        [] { Choose(Form1->SaveAs2); },
        [] { QTest::mouseClick(Form2->Button1->Widget(), Qt::LeftButton); },
        [] { QTest::mouseClick(Form2->Button2->Widget(), Qt::LeftButton); },
    };
    const char* names[] = {"open.txt", "save", "note", "load.txt"};
    for (size_t i = 0; i < std::size(commands); ++i) {
        dialogs.Accept(path(names[i]));
        commands[i]();
    }
    for (const auto& command : commands) {
        dialogs.Cancel();
        command();
    }
    const QString remembered[] = {path("open.txt"), path("save.TXT"), path("note.TXT"), path("load.txt")};
    ASSERT_EQ(dialogs.requests.size(), 8u);
    // The first four requests had no remembered name yet.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(dialogs.requests[i].fileName, QString()) << i;
        EXPECT_EQ(dialogs.requests[4 + i].fileName, remembered[i]) << i;
    }
    dialogs.Cancel();
    // Save1 offers save.TXT, which was accepted through SaveAs2.
    Choose(Form1->Save1);
    EXPECT_EQ(dialogs.requests.back().fileName, path("save.TXT")) << "the three save items share one dialog";
    EXPECT_TRUE(errors.shown.empty());
}

// Uses the production dialogs and answers each one from a zero-delay timer that runs inside its
// modal loop. The answer records the dialog's title, filter and starting name before typing a name
// and accepting.
TEST_F(RavenfoldTest, TheSystemDialogShowsTitleFilterAndRememberedName)
{
    QTemporaryDir dir;
    const ScopedServices production({.dialogs = ProductionDialogHost()});
    Form1->Memo1->SetText(QStringLiteral("saved"));
    struct Seen {
        QString title, filter, name;
    };
    std::vector<Seen> seen;
    // Answers the next dialog: reads what it shows, then types `typed` and confirms.
    const auto answer = [&](const QString& typed) {
        QTimer::singleShot(0, [&, typed] {
            // While its loop runs, the dialog is the active modal widget.
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // The combo and edit are looked up by object name. If either is missing, its field is
            // recorded empty.
            auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // Recorded before the check below, so a missing edit still leaves its title and filter
            // on record.
            seen.push_back(
                {dialog->windowTitle(), combo ? combo->currentText() : QString(), edit ? edit->text() : QString()});
            ASSERT_NE(edit, nullptr);
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            edit->setFocus();
            edit->setText(typed);
            // accept() takes the typed name as the dialog's choice.
            static_cast<QDialog*>(dialog)->accept();
        });
    };
    // Save As "kept" writes kept.TXT, and Open reads kept.TXT back. Save then starts from kept.TXT
    // and writes again.txt. Finally the note saves to note.TXT and opens that file.
    answer(dir.filePath(QStringLiteral("kept")));
    Choose(Form1->SaveAs1);
    answer(dir.filePath(QStringLiteral("kept.TXT")));
    Choose(Form1->Open1);
    answer(dir.filePath(QStringLiteral("again.txt")));
    Choose(Form1->Save1);
    Form2->SetVisible(true);
    answer(dir.filePath(QStringLiteral("note")));
    QTest::mouseClick(Form2->Button1->Widget(), Qt::LeftButton);
    answer(dir.filePath(QStringLiteral("note")));
    QTest::mouseClick(Form2->Button2->Widget(), Qt::LeftButton);
    // Any error report fails the test with its text.
    for (const auto& e : errors.shown)
        ADD_FAILURE() << e.text.toStdString();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].title, QStringLiteral("Save File"));
    EXPECT_EQ(seen[0].filter, QStringLiteral("TextFiles (*.txt)"));
    EXPECT_EQ(seen[1].title, QStringLiteral("Open file"));
    EXPECT_EQ(seen[1].filter, QStringLiteral("TextFiles(*.txt)"));
    // The save dialog starts from kept.TXT, the name accepted by the earlier Save As.
    EXPECT_EQ(seen[2].name, QStringLiteral("kept.TXT")) << "the save dialog starts with its last name";
    EXPECT_EQ(seen[3].title, QStringLiteral("Save As"));
    EXPECT_EQ(seen[3].filter, QStringLiteral("TextFiles (*.txt)"));
    EXPECT_EQ(seen[4].title, QStringLiteral("Open"));
    EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("kept.TXT"))), QByteArray("saved"));
    EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("again.txt"))), QByteArray("saved"));
    // Loading note.TXT, which was saved from the empty note, leaves the note empty.
    EXPECT_EQ(Form2->Memo1->PlainText(), QString()) << "the note was empty when saved";
    EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("note.TXT"))), QByteArray());
}
