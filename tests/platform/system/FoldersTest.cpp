/*
 * Tests the Windows-style file masks, folder listings and error texts of the system layer.
 * FileMask is checked on its own. FolderListing builds a temporary folder of files, folders,
 * hidden entries and links, then compares what ListFiles and ListFolders return and the
 * EInOutError messages when a folder cannot be listed. The last tests check SysErrorMessage
 * against strerror and InOutErrorText's mapping of Windows error numbers.
 */
#include "support/FakeDriveTable.h"
#include "support/QtPrinting.h"
#include "system/Folders.h"
#include "system/SysError.h"
#include "system/SysUtils.h"
#include "vcl/Services.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

TEST(FileMask, MatchesWithoutRegardToLetterCase)
{
    // Matching covers the whole name and ignores case, also beyond ASCII. *.* matches a name
    // without a dot, and ? takes exactly one character. A mask may list alternatives separated by
    // semicolons, with spaces around them ignored, and an empty mask matches nothing.
    const struct {
        const char* mask;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.*", "Notes", true},
        {"*.*", "a.b.c", true},
        {"*", "x", true},
        {"*.Txt", "a.TXT", true},
        {"*.Txt", "b.txt", true},
        {"*.Txt", "c.txt.bak", false},
        {"*.Txt", "txt", false},
        {"*.rtf", "Letter.RTF", true},
        {"*.rtf", "rtf.doc", false},
        {"?.txt", "a.txt", true},
        {"?.txt", "ab.txt", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"*.rtf;*.txt", "x.TXT", true},
        {" *.rtf ; *.txt ", "x.rtf", true},
        {"*.rtf;*.txt", "x.doc", false},
        {"", "x", false},
        {"Ä*", "äpfel", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sys::FileMask(QString::fromUtf8(c.mask)).matches(QString::fromUtf8(c.name)), c.matches)
            << c.mask << " " << c.name;
}

class FolderListing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // Names beginning with a dot count as hidden; sub.txt is a folder whose name would match
        // *.Txt.
        for (const char* file : {"b.txt", "a.TXT", "Notes", "d.rtf", "c.txt.bak", ".hidden.txt", "Zeta.Txt"})
            touch(file);
        for (const char* dir : {"beta", "Alpha", ".git", "gamma", "sub.txt"})
            ASSERT_TRUE(QDir(tmp.path()).mkdir(QString::fromLatin1(dir)));
        // Three links point to a folder, to a file and to nothing, one of each kind.
        ASSERT_TRUE(QFile::link(tmp.filePath("gamma"), tmp.filePath("linked folder")));
        ASSERT_TRUE(QFile::link(tmp.filePath("b.txt"), tmp.filePath("linked.txt")));
        ASSERT_TRUE(QFile::link(tmp.filePath("nothing"), tmp.filePath("dangling.txt")));
    }
    void touch(const char* name)
    {
        QFile f(tmp.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    static QString failure(const std::function<void()>& list)
    {
        try {
            list();
        } catch (const EInOutError& e) {
            return e.Message();
        }
        return QStringLiteral("(no error)");
    }

    QTemporaryDir tmp;
};

TEST_F(FolderListing, FilesMatchingMaskSortedWithoutHiddenOrFolders)
{
    // Results are sorted without regard to case and keep the link to a file. They leave out the
    // hidden file, the folder sub.txt and the dangling link.
    const struct {
        const char* mask;
        QStringList files;
    } cases[] = {
        {"*.*", {"a.TXT", "b.txt", "c.txt.bak", "d.rtf", "linked.txt", "Notes", "Zeta.Txt"}},
        {"*.Txt", {"a.TXT", "b.txt", "linked.txt", "Zeta.Txt"}},
        {"*.rtf", {"d.rtf"}},
        {"*.rtf;*.bak", {"c.txt.bak", "d.rtf"}},
        {"n*", {"Notes"}},
        {"*.doc", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListFiles(tmp.path(), QString::fromLatin1(c.mask)), c.files) << c.mask;
}

TEST_F(FolderListing, FoldersSortedWithoutHidden)
{
    // The link to gamma counts as a folder; .git is hidden.
    EXPECT_EQ(ListFolders(tmp.path()), (QStringList{"Alpha", "beta", "gamma", "linked folder", "sub.txt"}));
}

TEST_F(FolderListing, UnreadableFolderGivesWindowsTexts)
{
    // / is added so the temporary folder lies on a ready drive, and beta becomes a CD drive that
    // is not ready.
    FakeDriveTable drives;
    const ScopedServices services({.drives = &drives});
    drives.Add(QStringLiteral("/"));
    drives.Add(tmp.filePath("beta"), DriveInfo::CdRom, false);
    const QString gone = tmp.filePath("gone"), file = tmp.filePath("b.txt"), notReady = tmp.filePath("beta");
    // Unlike ChDir, listing a missing folder gives Invalid filename rather than File not found,
    // and listing a file gives the same text.
    const struct {
        std::function<void()> list;
        const char* text;
    } cases[] = {
        {[&] { ListFiles(gone, "*.*"); }, "Invalid filename"}, {[&] { ListFolders(gone); }, "Invalid filename"},
        {[&] { ListFiles(file, "*.*"); }, "Invalid filename"}, {[&] { ListFiles(notReady, "*.*"); }, "I/O error 21"},
        {[&] { ListFolders(notReady); }, "I/O error 21"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failure(c.list), QString::fromLatin1(c.text));
}

TEST(LargeFolder, EveryFileListed)
{
    QTemporaryDir tmp;
    QStringList expected;
    for (int i = 0; i < 3000; ++i) {
        // Names are padded to five digits, so sorted order equals creation order and the expected
        // list can be built in this loop.
        const QString name = QStringLiteral("f%1.txt").arg(i, 5, 10, QChar(u'0'));
        QFile f(tmp.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        expected << name;
    }
    EXPECT_EQ(ListFiles(tmp.path(), QStringLiteral("*.*")), expected);
}

TEST(SysErrorMessage, SystemTextWithoutTrailingStop)
{
    EXPECT_EQ(SysErrorMessage(ENOENT), QString::fromLocal8Bit(std::strerror(ENOENT)));
    // Every number from 1 to 133 must give some text, with no trailing full stop, space or
    // newline.
    for (int err = 1; err < 134; ++err) {
        const QString text = SysErrorMessage(err);
        EXPECT_FALSE(text.isEmpty()) << err;
        EXPECT_FALSE(text.endsWith(u'.') || text.endsWith(u' ') || text.endsWith(u'\n')) << err;
    }
}

TEST(InOutErrorText, WindowsNumbersToTexts)
{
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {2, "File not found"}, {3, "Invalid filename"}, {5, "File access denied"},
        {21, "I/O error 21"},  {267, "I/O error 267"},
    };
    // Numbers with their own texts map to them; any other gives I/O error followed by the number.
    for (const auto& c : cases)
        EXPECT_EQ(InOutErrorText(c.code), QString::fromLatin1(c.text));
}

}  // namespace
