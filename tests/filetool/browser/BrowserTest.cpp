/*
 * Drives the form's drive, folder, file and filter controls with simulated clicks, double-clicks,
 * keys and combo picks. After each action it checks which handlers ran and in what order, the
 * process's current folder, the listed files, the filename field and any error boxes. The fixture
 * hooks an EventLog onto each control's click or change handler and tags every entry with the file
 * list's folder at that moment. Parameterised cases pair one gesture with its expected log and
 * resulting state. Further tests cover selection, per-drive folders, a drive that is not ready,
 * folders deleted underneath the lists, an unreadable folder and loading a file by double-click.
 */
#include "../CorvelloFixture.h"
#include "support/WithoutRoot.h"

#include <QApplication>
#include <QDir>

#include <optional>
#include <sys/stat.h>

namespace {

class BrowserTest : public CorvelloTest {
protected:
    void SetUp() override
    {
        CorvelloTest::SetUp();
        // The lambda reads the file list's folder when each event fires, not when SetUp runs. An
        // entry therefore records where the file list stood at that moment: a pick of drive d logs
        // "FileChange /c/start" before "FileChange /d".
        log = std::make_unique<EventLog>([this] { return Rel(Form7->FileListBox1->Directory()); });
        log->Watch(Form7->DriveComboBox1->OnClick, QStringLiteral("DriveClick"));
        log->Watch(Form7->DriveComboBox1->OnChange, QStringLiteral("DriveChange"));
        log->Watch(Form7->DirectoryListBox1->OnChange, QStringLiteral("DirChange"));
        log->Watch(Form7->FileListBox1->OnChange, QStringLiteral("FileChange"));
        log->Watch(Form7->FilterComboBox1->OnChange, QStringLiteral("FilterChange"));
    }
    // Finds the row whose text is name and double-clicks its centre on the viewport, which is the
    // widget that receives an item view's mouse input. A failed ASSERT_GE returns only from this
    // helper, so the calling test goes on and reports later mismatches too.
    void DoubleClickFolder(const QString& name)
    {
        QListWidget* list = Form7->DirectoryListBox1->List();
        const int row = RowOf(list, name);
        ASSERT_GE(row, 0) << name.toStdString();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowCenter(list, row));
    }
    // A single click on a file row selects it, which writes the file's name into Edit1 (see the
    // FileSelection case).
    void ClickFile(const QString& name)
    {
        QListView* view = Form7->FileListBox1->List();
        const int row = RowOf(view, name);
        ASSERT_GE(row, 0) << name.toStdString();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowCenter(view, row));
    }
    // Created anew in each SetUp; tests clear its entries so that only events after a preparatory
    // step are compared.
    std::unique_ptr<EventLog> log;
};

// The starting state that every other test builds on: drive c, folder /c/start with no file
// selected, the mask "*.*" in Edit1 and the first filter chosen.
TEST_F(BrowserTest, StartsInTheCurrentFolderWithNothingSelected)
{
    TForm7* f = Form7;
    EXPECT_EQ(f->DriveComboBox1->Items(),
              QStringList({"c: [SYSTEM]", "d: [DATA]", "e: [DISC]", "f: //server/share", "g:"}));
    EXPECT_EQ(f->DriveComboBox1->ItemIndex(), 0);
    EXPECT_EQ(f->DriveComboBox1->Drive(), QChar(u'c'));
    EXPECT_EQ(f->DriveComboBox1->DirList(), f->DirectoryListBox1);

    EXPECT_EQ(Rel(f->DirectoryListBox1->Directory()), QStringLiteral("/c/start"));
    ASSERT_EQ(f->DirectoryListBox1->Count(), 4);
    // Only item 0 holds a full path and needs Rel; the remaining items are bare names.
    EXPECT_EQ(Rel(f->DirectoryListBox1->Items(0)), QStringLiteral("/c"));
    EXPECT_EQ(f->DirectoryListBox1->Items(1), QStringLiteral("start"));
    EXPECT_EQ(f->DirectoryListBox1->Items(2), QStringLiteral("sub1"));
    EXPECT_EQ(f->DirectoryListBox1->Items(3), QStringLiteral("sub2"));
    // Item 0 is the drive root and item 1 the current folder "start", so ItemIndex points at the
    // folder the lists show.
    EXPECT_EQ(f->DirectoryListBox1->ItemIndex(), 1);

    EXPECT_EQ(Entries(f->FileListBox1->List()), QStringList({"A.rtf", "b.txt", "c.TXT"}));
    EXPECT_EQ(f->FileListBox1->ItemIndex(), -1);
    EXPECT_EQ(f->FileListBox1->FileName(), QString());
    EXPECT_EQ(f->FileListBox1->FileEdit(), f->Edit1);
    EXPECT_EQ(f->Edit1->Text(), QStringLiteral("*.*"));

    EXPECT_EQ(f->FilterComboBox1->Items(), QStringList({"All files (*.*)", "RichTextFiles (*.rtf)", "Text Files"}));
    EXPECT_EQ(f->FilterComboBox1->Combo()->currentText(), QStringLiteral("All files (*.*)"));
    EXPECT_FALSE(f->FilterComboBox1->Combo()->isEditable());
    // Cwd reports the process's own current folder, which the controls keep in step with the
    // lists, as the cases below check.
    EXPECT_EQ(Cwd(), QStringLiteral("/c/start"));
    EXPECT_TRUE(errors.shown.empty());
}

// Each value is one user gesture that the parameterised test performs; both filter values pick a
// row of the filter combo, 2 for text files and 1 for rich text.
enum class Action {
    PickDriveD,
    PickDriveC,
    EnterByDoubleClick,
    EnterByKey,
    ClickFolder,
    SelectFile,
    PickTextFiles,
    PickRtf
};

// One case: events is the exact expected log, in order; cwd must hold for the process, the file
// list and the folder list alike; edit is Edit1's text and files the listed entries.
struct BrowseCase {
    const char* name;
    Action action;
    QStringList events;
    const char* cwd;
    const char* edit;
    QStringList files;
};

// Lets gtest print a case by its name in failure messages instead of as raw bytes.
void PrintTo(const BrowseCase& c, std::ostream* out)
{
    *out << c.name;
}

class Browsing : public BrowserTest, public ::testing::WithParamInterface<BrowseCase> { };

TEST_P(Browsing, RunsTheEventsInTheirOrder)
{
    const BrowseCase& c = GetParam();
    TForm7* f = Form7;
    switch (c.action) {
    case Action::PickDriveD:
        UserPicks(f->DriveComboBox1->Combo(), 1);
        break;
    case Action::PickDriveC:
        UserPicks(f->DriveComboBox1->Combo(), 0);
        break;
    case Action::EnterByDoubleClick:
        DoubleClickFolder(QStringLiteral("sub1"));
        break;
    case Action::EnterByKey:
        // setCurrentRow moves the current row without clicking, so the Return key alone must be
        // what enters sub1.
        f->DirectoryListBox1->List()->setCurrentRow(RowOf(f->DirectoryListBox1->List(), QStringLiteral("sub1")));
        QTest::keyClick(f->DirectoryListBox1->List(), Qt::Key_Return);
        break;
    case Action::ClickFolder:
        // A single click on a folder is expected to log nothing and leave every folder unchanged
        // (FolderSingleClick); only a double-click or Return enters.
        QTest::mouseClick(
            f->DirectoryListBox1->List()->viewport(), Qt::LeftButton, {},
            RowCenter(f->DirectoryListBox1->List(), RowOf(f->DirectoryListBox1->List(), QStringLiteral("sub1"))));
        break;
    case Action::SelectFile:
        ClickFile(QStringLiteral("b.txt"));
        break;
    case Action::PickTextFiles:
        UserPicks(f->FilterComboBox1->Combo(), 2);
        break;
    case Action::PickRtf:
        UserPicks(f->FilterComboBox1->Combo(), 1);
        break;
    }
    EXPECT_EQ(log->entries, c.events);
    EXPECT_EQ(Cwd(), QString::fromLatin1(c.cwd));
    EXPECT_EQ(Rel(f->FileListBox1->Directory()), QString::fromLatin1(c.cwd));
    EXPECT_EQ(Rel(f->DirectoryListBox1->Directory()), QString::fromLatin1(c.cwd));
    EXPECT_EQ(f->Edit1->Text(), QString::fromLatin1(c.edit));
    // QStringList::filter keeps entries that contain "FileChange", so the selection check runs
    // only for cases in which the file list changed at least once.
    if (!c.events.filter(QStringLiteral("FileChange")).isEmpty()) {
        EXPECT_EQ(f->Edit1->SelText(), QString::fromLatin1(c.edit)) << "the field's whole text is selected";
    }
    EXPECT_EQ(Entries(f->FileListBox1->List()), c.files);
    EXPECT_TRUE(errors.shown.empty()) << errors.Texts().join(u'\n').toStdString();
}

// The third argument turns each case's name into the generated test's name.
INSTANTIATE_TEST_SUITE_P(
    Actions, Browsing,
    ::testing::Values(
        // the file list reads its old folder first, then follows the folder list
        BrowseCase{"DrivePick",
                   Action::PickDriveD,
                   {"DriveClick /c/start", "DirChange /c/start", "FileChange /c/start", "FileChange /d",
                    "DriveChange /d", "DriveChange /d"},
                   "/d",
                   "*.*",
                   {"x.rtf"}},
        BrowseCase{"SameDrivePick",
                   Action::PickDriveC,
                   {"DriveClick /c/start", "DriveChange /c/start"},
                   "/c/start",
                   "*.*",
                   {"A.rtf", "b.txt", "c.TXT"}},
        BrowseCase{"FolderDoubleClick",
                   Action::EnterByDoubleClick,
                   {"DirChange /c/start", "FileChange /c/start", "FileChange /c/start/sub1"},
                   "/c/start/sub1",
                   "*.*",
                   {"inner.txt"}},
        BrowseCase{"FolderEnter",
                   Action::EnterByKey,
                   {"DirChange /c/start", "FileChange /c/start", "FileChange /c/start/sub1"},
                   "/c/start/sub1",
                   "*.*",
                   {"inner.txt"}},
        BrowseCase{"FolderSingleClick", Action::ClickFolder, {}, "/c/start", "*.*", {"A.rtf", "b.txt", "c.TXT"}},
        BrowseCase{"FileSelection",
                   Action::SelectFile,
                   {"FileChange /c/start"},
                   "/c/start",
                   "b.txt",
                   {"A.rtf", "b.txt", "c.TXT"}},
        // the mask as stored matches ".txt" in any letter case; the second event of the pick reads nothing
        BrowseCase{"TextFilter",
                   Action::PickTextFiles,
                   {"FilterChange /c/start", "FileChange /c/start", "FilterChange /c/start"},
                   "/c/start",
                   "*.Txt",
                   {"b.txt", "c.TXT"}},
        BrowseCase{"RtfFilter",
                   Action::PickRtf,
                   {"FilterChange /c/start", "FileChange /c/start", "FilterChange /c/start"},
                   "/c/start",
                   "*.rtf",
                   {"A.rtf"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Chains several steps. Selecting c.TXT yields its full path. Picking "Text Files" sets the mask
// "*.Txt" and clears the selection. Entering sub1 keeps that mask. Selecting a file replaces the
// field's text with its name. Double-clicking the path entry "start" climbs back.
TEST_F(BrowserTest, SelectionNamesTheFileAndMasksFollowReadings)
{
    TForm7* f = Form7;
    ClickFile(QStringLiteral("c.TXT"));
    EXPECT_EQ(Rel(f->FileListBox1->FileName()), QStringLiteral("/c/start/c.TXT"));
    UserPicks(f->FilterComboBox1->Combo(), 2);
    EXPECT_EQ(f->FileListBox1->Mask(), QStringLiteral("*.Txt"));
    EXPECT_EQ(f->FileListBox1->FileName(), QString()) << "a reading leaves nothing selected";
    DoubleClickFolder(QStringLiteral("sub1"));
    EXPECT_EQ(Entries(f->FileListBox1->List()), QStringList({"inner.txt"}));
    EXPECT_EQ(f->Edit1->Text(), QStringLiteral("*.Txt"));
    // Typing into the field must not move any folder; the assertion below proves no handler reads
    // it.
    f->Edit1->SetText(QStringLiteral("typed"));
    EXPECT_EQ(Cwd(), QStringLiteral("/c/start/sub1")) << "nothing reads the field";
    ClickFile(QStringLiteral("inner.txt"));
    EXPECT_EQ(f->Edit1->Text(), QStringLiteral("inner.txt"));
    // back up through the path entries
    DoubleClickFolder(QStringLiteral("start"));
    EXPECT_EQ(Cwd(), QStringLiteral("/c/start"));
    // Back in /c/start the folder list again holds the root, "start", "sub1" and "sub2".
    EXPECT_EQ(f->DirectoryListBox1->Count(), 4);
}

// Each drive keeps its own current folder: after entering /d/dsub, leaving for c and picking d
// again lands in /d/dsub, not in /d.
TEST_F(BrowserTest, DrivePickEntersTheDrivesOwnCurrentFolder)
{
    TForm7* f = Form7;
    UserPicks(f->DriveComboBox1->Combo(), 1);
    DoubleClickFolder(QStringLiteral("dsub"));
    UserPicks(f->DriveComboBox1->Combo(), 0);
    EXPECT_EQ(Cwd(), QStringLiteral("/c/start"));
    UserPicks(f->DriveComboBox1->Combo(), 1);
    EXPECT_EQ(Cwd(), QStringLiteral("/d/dsub"));
    EXPECT_EQ(Rel(f->FileListBox1->Directory()), QStringLiteral("/d/dsub"));
    EXPECT_TRUE(errors.shown.empty());
}

// Drive e is not ready. The pick shows "I/O error 21." in a box captioned with the program title
// and logs only the click. The combo still shows e while both lists and the process stay on
// /c/start.
TEST_F(BrowserTest, DriveNotReadyKeepsTheListsAndALaterPickRecovers)
{
    TForm7* f = Form7;
    UserPicks(f->DriveComboBox1->Combo(), 2);
    EXPECT_EQ(errors.Texts(), QStringList({"I/O error 21."}));
    EXPECT_EQ(errors.shown[0].caption, QStringLiteral("Corvello 3.1+"));
    EXPECT_EQ(log->entries, QStringList({"DriveClick /c/start"})) << "the change event does not run";
    EXPECT_EQ(f->DriveComboBox1->Drive(), QChar(u'e'));
    EXPECT_EQ(f->DriveComboBox1->Combo()->currentText(), QStringLiteral("e: [DISC]"));
    EXPECT_EQ(Rel(f->DirectoryListBox1->Directory()), QStringLiteral("/c/start"));
    EXPECT_EQ(Entries(f->FileListBox1->List()), QStringList({"A.rtf", "b.txt", "c.TXT"}));
    EXPECT_EQ(Cwd(), QStringLiteral("/c/start"));

    // Cleared so that the next assertion sees only the recovery pick. Picking c from e logs
    // DriveChange twice but no DirChange, because the folder list never left c.
    log->entries.clear();
    UserPicks(f->DriveComboBox1->Combo(), 0);
    EXPECT_EQ(log->entries, QStringList({"DriveClick /c/start", "DriveChange /c/start", "DriveChange /c/start"}))
        << "the folder list already shows drive c";
    UserPicks(f->DriveComboBox1->Combo(), 1);
    EXPECT_EQ(Cwd(), QStringLiteral("/d"));
    // Still only the one box from the e pick; the later switch to d succeeds.
    EXPECT_EQ(errors.shown.size(), 1u);
}

// remove is a path under the fixture root deleted after sub1 was entered; then names the follow-up
// gesture; error is the single error text that gesture must raise.
struct VanishCase {
    const char* name;
    const char* remove;  // removed after the folder was entered
    const char* then;    // "select", "reread", "enter"
    const char* error;
};

void PrintTo(const VanishCase& c, std::ostream* out)
{
    *out << c.name;
}

class VanishedFolder : public BrowserTest, public ::testing::WithParamInterface<VanishCase> { };

TEST_P(VanishedFolder, FailsWithTheSystemsTextAndKeepsTheLists)
{
    const VanishCase& c = GetParam();
    TForm7* f = Form7;
    DoubleClickFolder(QStringLiteral("sub1"));
    ASSERT_EQ(Cwd(), QStringLiteral("/c/start/sub1"));
    // The process leaves sub1 for c before the deletion, so the removed folder is not its current
    // one while removeRecursively runs.
    ASSERT_TRUE(QDir::setCurrent(Path("c")));
    ASSERT_TRUE(QDir(Path(c.remove)).removeRecursively());
    // Snapshot of the folder list as it must remain; item 0 is copied raw because it is a full
    // path.
    const QStringList dirEntries = {Form7->DirectoryListBox1->Items(0), "start", "sub1"};
    log->entries.clear();
    const QString then = QString::fromLatin1(c.then);
    if (then == u"select")
        ClickFile(QStringLiteral("inner.txt"));
    else if (then == u"reread")
        UserPicks(f->FilterComboBox1->Combo(), 2);
    else
        DoubleClickFolder(QStringLiteral("start"));
    EXPECT_EQ(errors.Texts(), QStringList({QString::fromLatin1(c.error)}));
    // However the gesture fails, the file list keeps the now-deleted folder and its old entries.
    EXPECT_EQ(Entries(f->FileListBox1->List()), QStringList({"inner.txt"}));
    EXPECT_EQ(Rel(f->FileListBox1->Directory()), QStringLiteral("/c/start/sub1"));
    QStringList shown;
    for (int i = 0; i < f->DirectoryListBox1->Count(); ++i)
        shown << f->DirectoryListBox1->Items(i);
    EXPECT_EQ(shown, dirEntries);
}

// Removing sub1 alone makes both selection and rereading fail with "File not found.". Removing
// start as well makes selection fail with "Invalid filename." and entering start with "File not
// found.".
INSTANTIATE_TEST_SUITE_P(
    Cases, VanishedFolder,
    ::testing::Values(VanishCase{"SelectionInGoneFolder", "c/start/sub1", "select", "File not found."},
                      VanishCase{"FilterInGoneFolder", "c/start/sub1", "reread", "File not found."},
                      VanishCase{"PathGoneAbove", "c/start", "select", "Invalid filename."},
                      VanishCase{"EnterGoneParent", "c/start", "enter", "File not found."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowserTest, FolderWithoutAccessIsRefused)
{
    // sub2 gets mode 0 and the fixture root 0755. The root user ignores permission bits, so the
    // gestures run inside SeenWithoutRoot, which yields no value when root cannot be given up.
    ASSERT_EQ(::chmod(QFile::encodeName(Path("c/start/sub2")).constData(), 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
    const std::optional<QStringList> seen = SeenWithoutRoot([&] {
        DoubleClickFolder(QStringLiteral("sub2"));
        // Everything to be checked is collected inside the lambda, since its return value is all
        // that comes back from SeenWithoutRoot.
        QStringList refused = errors.Texts();
        refused << Cwd() << Rel(Form7->DirectoryListBox1->Directory());
        DoubleClickFolder(QStringLiteral("sub1"));
        return refused << Cwd();
    });
    ::chmod(QFile::encodeName(Path("c/start/sub2")).constData(), 0755);
    if (!seen)
        GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ(*seen, (QStringList{"File access denied.", "/c/start", "/c/start", "/c/start/sub1"}))
        << seen->join(u'|').toStdString() << ": the error, the folder kept in both places, then an open folder entered";
}

// b.txt is first overwritten with known text; double-clicking the selected file must load that
// text into the rich edit with no error box.
TEST_F(BrowserTest, DoubleClickInTheFileListLoadsTheSelectedFile)
{
    Write("c/start/b.txt", "plain words");
    ClickFile(QStringLiteral("b.txt"));
    QListView* view = Form7->FileListBox1->List();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, RowCenter(view, RowOf(view, QStringLiteral("b.txt"))));
    EXPECT_EQ(Form7->RichEdit1->PlainText(), QStringLiteral("plain words"));
    EXPECT_TRUE(errors.shown.empty());
}

}  // namespace
