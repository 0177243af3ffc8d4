/*
 * Tests how mount information becomes the drive table, and how drives then act as Windows-style
 * letters that each keep a current folder. The parsing tests feed mountinfo text to
 * sys::parseMountInfo and sys::userMounts and check filtering, order and sys::driveType, while one
 * test reads the production table through Drives(). The DriveFolders fixture installs a
 * FakeDriveTable on the drives seam over temporary folders, so DriveOf, DriveCurrentFolder, ChDir
 * and ListFiles all see letters c to f in the order the drives were added. Failed folder changes
 * surface as EInOutError carrying Windows message texts.
 */
#include "support/FakeDriveTable.h"
#include "support/QtPrinting.h"
#include "support/WithoutRoot.h"
#include "system/Drives.h"
#include "system/Folders.h"
#include "system/SysUtils.h"
#include "vcl/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

namespace {

TEST(MountTable, KeepsWhatUserSeesInDriveOrder)
{
    const QByteArray mountinfo = "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
                                 "22 27 0:21 / /sys rw,relatime shared:2 - sysfs sysfs rw\n"
                                 "23 27 0:6 / /dev rw - devtmpfs udev rw,size=100k\n"
                                 "24 23 0:23 / /dev/shm rw - tmpfs tmpfs rw\n"
                                 "25 23 0:24 / /dev/pts rw - devpts devpts rw\n"
                                 "26 22 0:25 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
                                 "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
                                 "28 27 0:26 / /run rw - tmpfs tmpfs rw\n"
                                 "29 28 0:27 / /run/user/1000 rw - tmpfs tmpfs rw\n"
                                 "30 29 0:28 / /run/user/1000/doc rw - fuse.portal portal rw\n"
                                 "31 27 0:29 / /tmp rw - tmpfs tmpfs rw\n"
                                 "32 27 7:1 / /snap/core/123 ro - squashfs /dev/loop1 ro\n"
                                 "33 27 0:30 / /var/lib/docker/overlay2/abc/merged rw - overlay overlay rw\n"
                                 "34 27 8:17 / /media/ann/USB\\040STICK rw - vfat /dev/sdb1 rw\n"
                                 "35 27 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro\n"
                                 "36 27 0:31 / /mnt/share rw - nfs4 server:/export rw\n"
                                 "37 28 8:33 / /run/media/ann/Backup rw - ext4 /dev/sdc1 rw\n"
                                 "38 27 8:2 / /home rw - ext4 /dev/vda2 rw\n"
                                 "39 27 8:3 / /home rw - btrfs /dev/vda3 rw\n"
                                 "40 27 8:1 / /boot/efi rw - vfat /dev/vda1 rw\n"
                                 "41 27 0:32 / /mnt/smb rw - cifs //nas/music rw\n"
                                 "42 27 0:33 / /proc/sys/fs/binfmt_misc rw - binfmt_misc binfmt_misc rw\n"
                                 "43 27 254:0 /lib/docker/hosts /etc/hosts rw - ext4 /dev/vda1 rw\n";
    // Of the 23 lines, pseudo file systems (proc, sysfs, devtmpfs, devpts, cgroup2, binfmt_misc),
    // tmpfs under /dev and /run, the portal under /run/user, the snap and container mounts and
    // /boot/efi are dropped. Removable media under /run/media stay, and the \040 escape in the USB
    // mount point becomes a space.
    const QList<sys::Mount> mounts = sys::userMounts(sys::parseMountInfo(mountinfo));

    // Sorted by mount point. /home is mounted twice and only the later btrfs mount remains. The
    // type follows place before file system: /media and /run/media give Removable, then iso9660
    // gives CdRom, nfs4 and cifs Network, tmpfs Ram, and ext4 or btrfs elsewhere Fixed.
    const struct {
        const char* mountPoint;
        const char* fsType;
        DriveInfo::Type type;
    } expected[] = {
        {"/", "ext4", DriveInfo::Fixed},
        {"/etc/hosts", "ext4", DriveInfo::Fixed},  // dropped later, as a file and not a folder
        {"/home", "btrfs", DriveInfo::Fixed},
        {"/media/ann/USB STICK", "vfat", DriveInfo::Removable},
        {"/media/cdrom", "iso9660", DriveInfo::CdRom},
        {"/mnt/share", "nfs4", DriveInfo::Network},
        {"/mnt/smb", "cifs", DriveInfo::Network},
        {"/run/media/ann/Backup", "ext4", DriveInfo::Removable},
        {"/tmp", "tmpfs", DriveInfo::Ram},
    };
    // The sizes are asserted first so the indexed loop never reads past either list.
    ASSERT_EQ(mounts.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < mounts.size(); ++i) {
        EXPECT_EQ(mounts[i].mountPoint, QString::fromUtf8(expected[i].mountPoint));
        EXPECT_EQ(mounts[i].fsType, QString::fromUtf8(expected[i].fsType)) << expected[i].mountPoint;
        EXPECT_EQ(sys::driveType(mounts[i]), expected[i].type) << expected[i].mountPoint;
    }
}

TEST(MountTable, RootKeptWhateverItsType)
{
    // An overlay root is kept, although the overlay under the container folder was dropped above.
    const QList<sys::Mount> mounts =
        sys::userMounts(sys::parseMountInfo("600 500 0:50 / / rw - overlay overlay rw,lowerdir=/a\n"));
    ASSERT_EQ(mounts.size(), 1);
    EXPECT_EQ(mounts[0].mountPoint, QStringLiteral("/"));
}

TEST(MountTable, LabelLinkNamesDecoded)
{
    // Link names escape bytes as \xHH and the decoded bytes are read as UTF-8, so the two escapes
    // in the last case form one character. An incomplete escape such as \x2 stays as written.
    const struct {
        QByteArray link;
        const char* label;
    } cases[] = {
        {"DATA", "DATA"}, {"My\\x20Disk", "My Disk"}, {"a\\x2fb", "a/b"}, {"x\\x2", "x\\x2"}, {"Caf\\xc3\\xa9", "Café"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sys::decodeLabelLink(c.link), QString::fromUtf8(c.label)) << c.link.constData();
}

TEST(Drives, ProductionTableHasRootFirstAndNoPseudoFileSystems)
{
    // Production drives are lettered from c with no gaps, are sorted by root with / first, and
    // each is an existing folder with a label. Pseudo file systems are absent, and under /run only
    // /run/media appears.
    const QList<DriveInfo> drives = Drives();
    ASSERT_FALSE(drives.isEmpty());
    EXPECT_EQ(drives[0].letter, u'c');
    EXPECT_EQ(drives[0].root, QStringLiteral("/"));
    EXPECT_TRUE(drives[0].ready);
    for (qsizetype i = 0; i < drives.size(); ++i) {
        const QString root = drives[i].root;
        EXPECT_EQ(drives[i].letter, QChar::fromLatin1(char('c' + i)));
        EXPECT_TRUE(QFileInfo(root).isDir()) << root.toStdString();
        EXPECT_FALSE(drives[i].label.isEmpty());
        for (const char* pseudo : {"/proc", "/sys", "/dev", "/snap"})
            EXPECT_FALSE(root == pseudo || root.startsWith(QString::fromLatin1(pseudo) + u'/')) << root.toStdString();
        if (root.startsWith(QStringLiteral("/run/"))) {
            EXPECT_TRUE(root.startsWith(QStringLiteral("/run/media/"))) << root.toStdString();
        }
        if (i > 0) {
            EXPECT_LT(drives[i - 1].root, root);
        }
    }
    // /proc is no drive of its own, so a path inside it falls to the drive with the longest
    // containing root, the root folder on c.
    EXPECT_EQ(DriveOf(QStringLiteral("/proc/self")), u'c');
}

// Drives c, d and e (e mounted inside c) on folders of the test; x is a drive without a medium.
class DriveFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // The canonical path is kept so expected paths compare equal to QDir::currentPath, which
        // reports the folder with links resolved.
        base = QFileInfo(tmp.path()).canonicalFilePath();
        for (const char* sub : {"c", "c/sub", "c/mnt", "c/mntx", "d", "d/deep", "x", "x/sub", "c/locked"})
            ASSERT_TRUE(QDir(base).mkpath(QString::fromLatin1(sub)));
        QFile file(path("c/file.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Letters follow the order of Add: c, d, then e for c/mnt inside c, and f for x, a
        // removable drive that is not ready.
        table.Add(path("c")).Add(path("d")).Add(path("c/mnt")).Add(path("x"), DriveInfo::Removable, false);
        // ChDir moves the process's current folder, so TearDown puts back the one saved here.
        savedCwd = QDir::currentPath();
    }
    void TearDown() override { QDir::setCurrent(savedCwd); }

    QString path(const char* rel) const { return base + u'/' + QString::fromLatin1(rel); }

    // Returns the message of the EInOutError that ChDir raises, or a marker when it succeeds, so
    // case tables can compare texts.
    static QString failure(const QString& dir)
    {
        try {
            ChDir(dir);
        } catch (const EInOutError& e) {
            return e.Message();
        }
        return QStringLiteral("(no error)");
    }

    QTemporaryDir tmp;
    QString base;
    FakeDriveTable table;
    // Declared after table, so the double exists before it is installed and outlives the restoring
    // of the previous table.
    const ScopedServices installed{{.drives = &table}};
    QString savedCwd;
};

TEST_F(DriveFolders, DriveOfTakesLongestRoot)
{
    // A path belongs to the drive with the longest root containing it folder by folder, so c/mntx
    // stays on c despite sharing letters with c/mnt. A trailing slash and .. are resolved first,
    // and a path under no root gives a null QChar.
    const struct {
        QString path;
        QChar letter;
    } cases[] = {
        {path("c"), u'c'},          {path("c/sub/more"), u'c'},
        {path("c/mnt"), u'e'},      {path("c/mnt/a"), u'e'},
        {path("c/mntx"), u'c'},     {path("d/deep/"), u'd'},
        {path("d/../c/mnt"), u'e'}, {QStringLiteral("/elsewhere"), QChar()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DriveOf(c.path), c.letter) << c.path.toStdString();
}

TEST_F(DriveFolders, EachDriveKeepsItsCurrentFolder)
{
    // Before any ChDir a drive's current folder is its root; an unknown letter gives an empty
    // string.
    EXPECT_EQ(DriveCurrentFolder(u'd'), path("d"));
    EXPECT_EQ(DriveCurrentFolder(u'z'), QString());

    // ChDir also records the folder for its drive, so c keeps c/sub after the move to d. Letters
    // match in either case, and e, never visited, stays at its root.
    ChDir(path("c/sub"));
    EXPECT_EQ(QDir::currentPath(), path("c/sub"));
    ChDir(path("d/deep"));
    EXPECT_EQ(QDir::currentPath(), path("d/deep"));
    EXPECT_EQ(DriveCurrentFolder(u'c'), path("c/sub"));
    EXPECT_EQ(DriveCurrentFolder(u'D'), path("d/deep"));
    EXPECT_EQ(DriveCurrentFolder(u'e'), path("c/mnt"));

    // '..' resolves against d/deep, and only drive d's entry changes.
    ChDir(QStringLiteral(".."));  // relative to the current folder
    EXPECT_EQ(DriveCurrentFolder(u'd'), path("d"));
}

TEST_F(DriveFolders, CurrentFolderCountsForItsDriveBeforeAnyChange)
{
    // The process folder is set directly, without ChDir. The drive containing it, c rather than e
    // once .. is resolved, reports it as its current folder.
    QDir::setCurrent(path("c/mnt/../mntx"));
    EXPECT_EQ(DriveCurrentFolder(u'c'), path("c/mntx"));
}

TEST_F(DriveFolders, FailuresGiveWindowsTexts)
{
    // A missing folder and a missing parent give different texts. A file in place of a folder
    // gives 267, and a drive that is not ready gives 21 for itself and anything under it.
    const struct {
        QString dir;
        const char* text;
    } cases[] = {
        {path("c/gone"), "File not found"},    {path("c/gone/deeper"), "Invalid filename"},
        {path("c/file.txt"), "I/O error 267"}, {path("c/file.txt/sub"), "Invalid filename"},
        {path("x"), "I/O error 21"},           {path("x/sub"), "I/O error 21"},
    };
    // Every failed ChDir must leave the process in d/deep and leave drives c and f at their roots.
    ChDir(path("d/deep"));
    for (const auto& c : cases) {
        EXPECT_EQ(failure(c.dir), QString::fromLatin1(c.text)) << c.dir.toStdString();
        EXPECT_EQ(QDir::currentPath(), path("d/deep"));
    }
    EXPECT_EQ(DriveCurrentFolder(u'c'), path("c"));
    EXPECT_EQ(DriveCurrentFolder(u'f'), path("x"));
}

TEST_F(DriveFolders, NoAccessIsAccessDenied)
{
    // The locked folder loses all permissions, and the temporary folder is opened to others, so
    // only the locked folder can refuse.
    ASSERT_EQ(::chmod(QFile::encodeName(path("c/locked")).constData(), 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
    // Permissions do not stop root, so the checks run through SeenWithoutRoot. It yields no value
    // where root cannot be given up, and the test is then skipped.
    const std::optional<QStringList> seen = SeenWithoutRoot([&] {
        QString listing = QStringLiteral("(listed)");
        try {
            ListFiles(path("c/locked"), QStringLiteral("*.*"));
        } catch (const EInOutError& e) {
            listing = e.Message();
        }
        return QStringList{failure(path("c/locked")), listing, failure(path("c"))};
    });
    ::chmod(QFile::encodeName(path("c/locked")).constData(), 0755);
    if (!seen)
        GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ(*seen, (QStringList{"File access denied", "File access denied", "(no error)"}))
        << "the locked folder refused, its open parent not";
}

}  // namespace
