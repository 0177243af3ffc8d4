#include "support/EndlessSources.h"
#include "support/Unwritable.h"
#include "support/WithoutRoot.h"
#include "text/TextFile.h"
#include "text/TextLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <acl/libacl.h>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

using namespace text;

namespace {

const QString kSharing =
    QStringLiteral("The process cannot access the file because it is being used by another process");

QString sysText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// A lock taken through an open file description of its own, as another process of ours would.
class HeldLock {
public:
    HeldLock(const QString& path, int operation) : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY))
    {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, operation | LOCK_NB), 0);
    }
    ~HeldLock() { ::close(fd_); }

private:
    int fd_;
};

// Files may grow to `bytes` only; a write past it fails with EFBIG instead of killing us.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

class CurrentFolder {
public:
    explicit CurrentFolder(const QString& path) : old_(QDir::currentPath()) { QDir::setCurrent(path); }
    ~CurrentFolder() { QDir::setCurrent(old_); }

private:
    QString old_;
};

class TextFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    QString folder() const { return dir_.path(); }

    QTemporaryDir dir_;
};

template <class E>
QString messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const E& e) {
        return e.Message();
    } catch (const Exception& e) {
        return QStringLiteral("wrong kind %1: %2").arg(e.ClassName(), e.Message());
    }
    return QStringLiteral("<no exception>");
}

QString openMessage(const QString& fullPath, const QString& reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(fullPath, reason);
}

QString createMessage(const QString& fullPath, const QString& reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(fullPath, reason);
}

}  // namespace

TEST_F(TextFile, LoadGivesEveryByte)
{
    QByteArray bytes;
    for (int round = 0; round < 300; ++round)
        for (int b = 0; b < 256; ++b)
            bytes.append(char(b));
    writeBytes(path("bytes.bin"), bytes);
    EXPECT_EQ(LoadFileBytes(path("bytes.bin"), MemoCapacity, "too large"), bytes);
    writeBytes(path("empty.txt"), {});
    EXPECT_EQ(LoadFileBytes(path("empty.txt"), MemoCapacity, "too large"), QByteArray());
}

TEST_F(TextFile, LoadFailuresNameTheFullPathAndTheReason)
{
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("sub")));
    writeBytes(path("locked.txt"), "x");
    struct Case {
        const char* name;
        QString given;
        QString fullPath;
        QString reason;
        int lock;
    };
    const Case cases[] = {
        {"missing file", path("missing.txt"), path("missing.txt"), sysText(ENOENT), 0},
        {"relative name", QStringLiteral("missing.txt"), path("missing.txt"), sysText(ENOENT), 0},
        {"empty name stays empty", QString(), QString(), sysText(ENOENT), 0},
        {"missing folder", path("nowhere/a.txt"), path("nowhere/a.txt"), sysText(ENOENT), 0},
        {"a folder", path("sub"), path("sub"), sysText(EISDIR), 0},
        {"held for writing", path("locked.txt"), path("locked.txt"), kSharing, LOCK_EX},
    };
    const CurrentFolder here(folder());
    for (const Case& c : cases) {
        std::unique_ptr<HeldLock> held;
        if (c.lock)
            held = std::make_unique<HeldLock>(path("locked.txt"), c.lock);
        EXPECT_EQ(messageOf<EFOpenError>([&] { LoadFileBytes(c.given, MemoCapacity, "too large"); }),
                  openMessage(c.fullPath, c.reason))
            << c.name;
    }
}

TEST_F(TextFile, LoadSharesTheFileWithOtherReaders)
{
    writeBytes(path("shared.txt"), "text");
    const HeldLock reader(path("shared.txt"), LOCK_SH);
    EXPECT_EQ(LoadFileBytes(path("shared.txt"), MemoCapacity, "too large"), QByteArray("text"));
}

TEST_F(TextFile, NamedPipeWithoutAWriterLoadsEmptyAtOnce)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    ::alarm(20);  // a load that waits for a writer would hang here: the alarm ends the run instead
    EXPECT_EQ(LoadFileBytes(path("pipe"), MemoCapacity, "too large"), QByteArray());
    ::alarm(0);
}

// What a bounded load ends with: the bytes' count, or the failure's text.
static QString boundedLoad(const QString& file, qsizetype limit)
{
    try {
        return QString::number(LoadFileBytes(file, limit, "too large").size());
    } catch (const EFOpenError& e) {
        return QStringLiteral("open error: ") + e.Message();
    } catch (const Exception& e) {
        return e.Message();
    }
}

TEST_F(TextFile, LoadStopsAsSoonAsTheLimitIsPassed)
{
    constexpr qsizetype limit = 1024 * 1024;
    const MemoryGuard guard(256 * limit);
    writeBytes(path("exact.txt"), QByteArray(limit, 'x'));
    writeBytes(path("over.txt"), QByteArray(limit + 1, 'x'));
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(path("zero.txt")).constData()), 0);
    const struct {
        const char* name;
        QString file;
        QString result;
    } cases[] = {
        {"a file of the limit", path("exact.txt"), QString::number(limit)},
        {"one byte more", path("over.txt"), "too large"},
        {"a device without end", "/dev/zero", "too large"},
        {"a link to it", path("zero.txt"), "too large"},
        {"a /proc file without a size", "/proc/self/pagemap", "too large"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(boundedLoad(c.file, limit).toStdString(), c.result.toStdString()) << c.name;

    for (const qint64 written : {qint64(limit), qint64(64) * limit}) {
        const QString name = folder() + QStringLiteral("/pipe%1").arg(written);
        EndlessPipe pipe(name, written);
        ASSERT_TRUE(pipe.Ready());
        const QString result = boundedLoad(name, limit);
        const qint64 sent = pipe.Stop();
        if (written == limit) {
            EXPECT_EQ(result.toStdString(), QString::number(limit).toStdString()) << "a pipe that ends at the limit";
        } else {
            EXPECT_EQ(result.toStdString(), "too large") << "a pipe without end";
            EXPECT_LT(sent, limit + 2 * 1024 * 1024) << "the read went on past the limit";
        }
    }
}

// Everything a reader of the named pipe at `fifo` receives until its writer closes, or until
// 20 s have passed.
class PipeReader {
public:
    explicit PipeReader(const QString& fifo)
        : fd_(::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK)), thread_([this] { Run(); })
    { }
    ~PipeReader()
    {
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }
    // Waits for the end of what was written.
    QByteArray Received()
    {
        if (thread_.joinable())
            thread_.join();
        return received_;
    }

private:
    void Run()
    {
        bool writerSeen = false;
        for (int idle = 0; fd_ >= 0 && idle < 20000;) {
            char buffer[65536];
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got > 0) {
                received_.append(buffer, got);
                writerSeen = true;
                idle = 0;
            } else if (got == 0 && writerSeen) {
                return;
            } else {
                // no writer yet, or nothing to read yet
                ::usleep(1000);
                ++idle;
            }
        }
    }
    int fd_;
    QByteArray received_;
    std::thread thread_;
};

static bool isNode(const QString& file, mode_t type)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(file).constData(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

TEST_F(TextFile, SaveWritesIntoADeviceOrAPipeAndNeverReplacesIt)
{
    const QByteArray data = QByteArray("line\r\n").repeated(50000);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.txt")).constData(), 0600), 0);
    {
        PipeReader reader(path("pipe.txt"));
        SaveFileBytes(path("pipe.txt"), data);
        EXPECT_EQ(reader.Received(), data) << "a pipe with a reader is written into";
    }
    EXPECT_TRUE(isNode(path("pipe.txt"), S_IFIFO));

    ::alarm(20);  // a save that waits for a reader would hang here
    EXPECT_EQ(messageOf<EFCreateError>([&] { SaveFileBytes(path("pipe.txt"), data); }),
              createMessage(path("pipe.txt"), sysText(ENXIO)));
    ::alarm(0);
    EXPECT_TRUE(isNode(path("pipe.txt"), S_IFIFO)) << "a pipe without a reader stays";

    // the null device's numbers, on a node of our own
    QStringList left{"pipe.txt"};
    if (::mknod(QFile::encodeName(path("null.txt")).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        EXPECT_EQ(errno, EPERM) << "only a process without the right to make nodes skips this";
    } else {
        SaveFileBytes(path("null.txt"), data);
        EXPECT_TRUE(isNode(path("null.txt"), S_IFCHR)) << "a device is written into";
        left.prepend("null.txt");
    }
    EXPECT_EQ(entries(folder()), left) << "no file of ours left beside";
}

TEST_F(TextFile, UnreadableFileFailsToOpen)
{
    writeBytes(path("secret.txt"), "x");
    writeBytes(path("open.txt"), "y");
    ASSERT_EQ(::chmod(QFile::encodeName(path("secret.txt")).constData(), 0200), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    const std::optional<QStringList> seen = SeenWithoutRoot([&] {
        return QStringList{
            QString::fromLatin1(LoadFileBytes(path("open.txt"), MemoCapacity, "too large")),
            messageOf<EFOpenError>([&] { LoadFileBytes(path("secret.txt"), MemoCapacity, "too large"); })};
    });
    if (!seen)
        GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ(*seen, (QStringList{"y", openMessage(path("secret.txt"), sysText(EACCES))}))
        << seen->join(u'|').toStdString();
}

TEST_F(TextFile, SaveCreatesOrReplacesWithExactlyTheBytes)
{
    SaveFileBytes(path("new.txt"), {});
    EXPECT_TRUE(QFileInfo::exists(path("new.txt")));
    EXPECT_EQ(QFileInfo(path("new.txt")).size(), 0);

    writeBytes(path("old.txt"), QByteArray(5000, 'o'));
    SaveFileBytes(path("old.txt"), "short");
    EXPECT_EQ(readBytes(path("old.txt")), QByteArray("short"));
    SaveFileBytes(path("old.txt"), {});
    EXPECT_EQ(readBytes(path("old.txt")), QByteArray());
    EXPECT_EQ(entries(folder()), (QStringList{"new.txt", "old.txt"}));
}

TEST_F(TextFile, SaveKeepsThePermissions)
{
    struct Case {
        const char* name;
        mode_t mode;
    };
    for (const Case& c : {Case{"private", 0600}, Case{"group readable", 0640}, Case{"executable", 0755}}) {
        writeBytes(path("mode.txt"), "old");
        ASSERT_EQ(::chmod(QFile::encodeName(path("mode.txt")).constData(), c.mode), 0);
        SaveFileBytes(path("mode.txt"), "new");
        struct stat st { };
        ASSERT_EQ(::stat(QFile::encodeName(path("mode.txt")).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
        EXPECT_EQ(readBytes(path("mode.txt")), QByteArray("new")) << c.name;
    }

    const mode_t mask = ::umask(0);
    ::umask(mask);
    SaveFileBytes(path("fresh.txt"), "new");
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(path("fresh.txt")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << "a new file is made like any other program's";
}

TEST_F(TextFile, SaveThroughASymbolicLinkWritesItsTarget)
{
    struct Case {
        const char* name;
        bool targetExists;
    };
    for (const Case& c : {Case{"existing target", true}, Case{"dangling link", false}}) {
        SCOPED_TRACE(c.name);
        QFile::remove(path("target.txt"));
        QFile::remove(path("link.txt"));
        if (c.targetExists)
            writeBytes(path("target.txt"), "old");
        ASSERT_TRUE(QFile::link(path("target.txt"), path("link.txt")));
        SaveFileBytes(path("link.txt"), "new");
        EXPECT_TRUE(QFileInfo(path("link.txt")).isSymLink());
        EXPECT_EQ(QFileInfo(path("link.txt")).symLinkTarget(), path("target.txt"));
        EXPECT_EQ(readBytes(path("target.txt")), QByteArray("new"));
        EXPECT_EQ(entries(folder()), (QStringList{"link.txt", "target.txt"}));
    }
}

TEST_F(TextFile, RefusedSaveNamesTheFileAndChangesNothing)
{
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("sub")));
    writeBytes(path("old.txt"), "old");
    writeBytes(path("sub/old.txt"), "old");
    struct Case {
        const char* name;
        QString given;
        QString fullPath;
        QString reason;
        int lock;
    };
    const Case cases[] = {
        {"empty name stays empty", QString(), QString(), sysText(ENOENT), 0},
        {"missing folder", path("nowhere/a.txt"), path("nowhere/a.txt"), sysText(ENOENT), 0},
        {"path under a regular file", path("old.txt/a.txt"), path("old.txt/a.txt"), sysText(ENOTDIR), 0},
        {"a folder", path("sub"), path("sub"), sysText(EISDIR), 0},
        {"a name longer than the system takes", path(QByteArray(NAME_MAX + 1, 'n').constData()),
         path(QByteArray(NAME_MAX + 1, 'n').constData()), sysText(ENAMETOOLONG), 0},
        {"held open by a reader", path("old.txt"), path("old.txt"), kSharing, LOCK_SH},
        {"held open by a writer", path("old.txt"), path("old.txt"), kSharing, LOCK_EX},
    };
    for (const Case& c : cases) {
        std::unique_ptr<HeldLock> held;
        if (c.lock)
            held = std::make_unique<HeldLock>(path("old.txt"), c.lock);
        EXPECT_EQ(messageOf<EFCreateError>([&] { SaveFileBytes(c.given, "new"); }), createMessage(c.fullPath, c.reason))
            << c.name;
        EXPECT_EQ(readBytes(path("old.txt")), QByteArray("old")) << c.name;
        EXPECT_EQ(entries(folder()), (QStringList{"old.txt", "sub"})) << c.name;
        EXPECT_EQ(entries(path("sub")), (QStringList{"old.txt"})) << c.name;
    }
}

TEST_F(TextFile, ReadOnlyFileOrFolderRefusesTheSave)
{
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("locked")));
    writeBytes(path("locked/old.txt"), "old");
    writeBytes(path("readonly.txt"), "old");
    struct Case {
        const char* name;
        QString readOnly;
        QString saved;
    };
    const Case cases[] = {
        {"read-only file", path("readonly.txt"), path("readonly.txt")},
        {"new file in a read-only folder", path("locked"), path("locked/new.txt")},
    };
    for (const Case& c : cases) {
        const Unwritable guard(c.readOnly);
        if (!guard.Error())
            GTEST_SKIP() << "this file system cannot make a file read-only for root";
        EXPECT_EQ(messageOf<EFCreateError>([&] { SaveFileBytes(c.saved, "new"); }),
                  createMessage(c.saved, sysText(guard.Error())))
            << c.name;
        EXPECT_EQ(readBytes(path("readonly.txt")), QByteArray("old")) << c.name;
        EXPECT_EQ(entries(path("locked")), (QStringList{"old.txt"})) << c.name;
        EXPECT_EQ(readBytes(path("locked/old.txt")), QByteArray("old")) << c.name;
    }
}

// A small file system of its own, mounted while it lives where root may mount one.
class SmallTmpfs {
public:
    explicit SmallTmpfs(const QString& folder) : folder_(QFile::encodeName(folder))
    {
        mounted_ = QDir().mkpath(folder) && ::mount("tmpfs", folder_.constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallTmpfs()
    {
        if (mounted_)
            ::umount2(folder_.constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;
    bool Mounted() const { return mounted_; }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

// Writes a file that takes every block that is left.
void fillUp(const QString& file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const QByteArray block(4096, 'f');
    while (::write(fd, block.constData(), size_t(block.size())) > 0) { }
    ::close(fd);
}

// A file that is its own single name is replaced by a renamed one; one with a second name is
// written into: either way a full disk must leave the old bytes.
TEST_F(TextFile, FailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    struct Case {
        const char* writeError;
        qsizetype size;
        bool secondName;
        bool fullDisk;  // a full file system rather than a limit on file sizes
    };
    const Case cases[] = {
        {SysText::WriteError, 100000, false, false}, {SysText::SaveStreamFailed, 100000, false, false},
        {SysText::WriteError, 5000, false, false},   {SysText::WriteError, 100000, true, false},
        {SysText::WriteError, 100000, false, true},  {SysText::WriteError, 100000, true, true},
    };
    const QByteArray old(3000, 'o');
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << (c.secondName ? " second name" : "")
                                        << (c.fullDisk ? " full disk" : " size limit"));
        const QString where = c.fullDisk ? path("full") : folder();
        std::optional<SmallTmpfs> disk;
        if (c.fullDisk) {
            disk.emplace(where);
            if (!disk->Mounted()) {
                std::cout << "no tmpfs may be mounted here: the full-disk cases are left out\n";
                continue;
            }
        }
        QFile::remove(where + QStringLiteral("/other.txt"));
        writeBytes(where + QStringLiteral("/old.txt"), old);
        QStringList left{"old.txt"};
        if (c.secondName) {
            ASSERT_EQ(::link(QFile::encodeName(where + QStringLiteral("/old.txt")).constData(),
                             QFile::encodeName(where + QStringLiteral("/other.txt")).constData()),
                      0);
            left << "other.txt";
        }
        if (c.fullDisk) {
            fillUp(where + QStringLiteral("/filler"));
            left.prepend("filler");
        }
        QString message;
        {
            std::optional<FileSizeLimit> limit;
            if (!c.fullDisk)
                limit.emplace(4096);
            message = messageOf<EWriteError>(
                [&] { SaveFileBytes(where + QStringLiteral("/old.txt"), QByteArray(c.size, 'n'), c.writeError); });
        }
        EXPECT_EQ(message.toStdString(), c.writeError);
        EXPECT_EQ(readBytes(where + QStringLiteral("/old.txt")), old);
        if (c.secondName) {
            EXPECT_EQ(readBytes(where + QStringLiteral("/other.txt")), old);
        }
        EXPECT_EQ(entries(where), left);
    }
}

namespace {

constexpr uid_t kNobody = 65534;
constexpr uid_t kUser = 1000;
constexpr gid_t kGroup = 4;

// What a save must keep of a file besides its bytes.
QString identityOf(const QString& file)
{
    const QByteArray name = QFile::encodeName(file);
    struct stat st { };
    if (::stat(name.constData(), &st) != 0)
        return QStringLiteral("missing");
    QString acl = QStringLiteral("none");
    if (acl_t entries = acl_get_file(name.constData(), ACL_TYPE_ACCESS)) {
        char* text = acl_to_any_text(entries, nullptr, ',', TEXT_NUMERIC_IDS);
        acl = QString::fromLatin1(text);
        acl_free(text);
        acl_free(entries);
    }
    char value[64];
    const ssize_t length = ::getxattr(name.constData(), "user.origin", value, sizeof value);
    return QStringLiteral("owner %1:%2, mode %3, %4 links, ACL %5, user.origin %6")
        .arg(st.st_uid)
        .arg(st.st_gid)
        .arg(st.st_mode & 07777, 0, 8)
        .arg(st.st_nlink)
        .arg(acl, length >= 0 ? QString::fromLatin1(value, length) : QStringLiteral("none"));
}

bool addAclEntry(const QString& file, const char* entry)
{
    const QByteArray name = QFile::encodeName(file);
    acl_t old = acl_get_file(name.constData(), ACL_TYPE_ACCESS);
    if (!old)
        return false;
    char* text = acl_to_any_text(old, nullptr, ',', 0);
    acl_t wanted = acl_from_text((QByteArray(text) + ',' + entry).constData());
    acl_free(text);
    acl_free(old);
    const bool set =
        wanted && acl_calc_mask(&wanted) == 0 && acl_set_file(name.constData(), ACL_TYPE_ACCESS, wanted) == 0;
    if (wanted)
        acl_free(wanted);
    return set;
}

QString saveResult(const QString& file, const QByteArray& data)
{
    try {
        SaveFileBytes(file, data);
        return QStringLiteral("saved");
    } catch (const Exception& e) {
        return e.Message();
    }
}

}  // namespace

TEST_F(TextFile, SaveKeepsOwnerGroupModeAclAttributesAndLinks)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give the files to other users";
    struct Case {
        const char* name;
        bool byNobody = false;
        uid_t owner = kUser;
        gid_t group = kGroup;
        mode_t mode = 0640;
        const char* aclEntry = nullptr;
        bool secondName = false;
        bool throughLink = false;
        uid_t folderOwner = 0;
        mode_t folderMode = 0755;
        bool frozenFolder = false;
    };
    const Case cases[] = {
        {.name = "root: another user's file with an ACL entry", .aclEntry = "u:65534:rw-"},
        {.name = "root: the same with a second name", .aclEntry = "u:65534:rw-", .secondName = true},
        {.name = "root: another user's setuid and setgid program", .mode = 06755},
        {.name = "root: through a symbolic link", .aclEntry = "u:65534:rw-", .throughLink = true},
        {.name = "root: in a folder it cannot write", .aclEntry = "u:65534:rw-", .frozenFolder = true},
        {.name = "nobody: its own file with an ACL entry",
         .byNobody = true,
         .owner = kNobody,
         .group = kNobody,
         .aclEntry = "u:1000:r--",
         .folderOwner = kNobody},
        {.name = "nobody: its own setgid file",
         .byNobody = true,
         .owner = kNobody,
         .group = kNobody,
         .mode = 02750,
         .folderOwner = kNobody},
        {.name = "nobody: its own file with a second name",
         .byNobody = true,
         .owner = kNobody,
         .group = kNobody,
         .secondName = true,
         .folderOwner = kNobody},
        {.name = "nobody: another user's world-writable file in its own folder",
         .byNobody = true,
         .mode = 0666,
         .folderOwner = kNobody},
        {.name = "nobody: another user's world-writable file in a sticky folder",
         .byNobody = true,
         .mode = 0666,
         .folderMode = 01777},
        {.name = "nobody: its own file in a folder it cannot write",
         .byNobody = true,
         .owner = kNobody,
         .group = kNobody},
        {.name = "nobody: through its own symbolic link",
         .byNobody = true,
         .owner = kNobody,
         .group = kNobody,
         .aclEntry = "u:1000:r--",
         .throughLink = true,
         .folderOwner = kNobody},
    };
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    const QByteArray newText("new text, longer than the old one\r\n");
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString where = folder() + QStringLiteral("/case%1").arg(++number);
        const QString file = where + QStringLiteral("/file.txt");
        const QString other = where + QStringLiteral("/other.txt");
        const QString link = where + QStringLiteral("/link.txt");
        ASSERT_TRUE(QDir().mkdir(where));
        writeBytes(file, "old text");
        const QByteArray f = QFile::encodeName(file);
        ASSERT_EQ(::chown(f.constData(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(f.constData(), c.mode), 0);
        if (c.aclEntry) {
            ASSERT_TRUE(addAclEntry(file, c.aclEntry)) << std::strerror(errno);
        }
        ASSERT_EQ(::setxattr(f.constData(), "user.origin", "kept", 4, 0), 0) << std::strerror(errno);
        if (c.secondName) {
            ASSERT_EQ(::link(f.constData(), QFile::encodeName(other).constData()), 0);
        }
        if (c.throughLink) {
            ASSERT_EQ(::symlink("file.txt", QFile::encodeName(link).constData()), 0);
            ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), c.byNobody ? kNobody : 0, c.byNobody ? kNobody : 0),
                      0);
        }
        ASSERT_EQ(::chown(QFile::encodeName(where).constData(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(where).constData(), c.folderMode), 0);
        const QString before = identityOf(file);
        const QStringList names = entries(where);

        const QString saved = c.throughLink ? link : file;
        QString result;
        if (c.byNobody) {
            const std::optional<QStringList> seen =
                SeenWithoutRoot([&] { return QStringList{saveResult(saved, newText)}; });
            ASSERT_TRUE(seen);
            result = seen->join(u'|');
        } else {
            std::optional<Unwritable> frozen;
            if (c.frozenFolder && !frozen.emplace(where).Error())
                std::cout << "this file system has no immutable flag: " << c.name << " runs in a writable folder\n";
            result = saveResult(saved, newText);
        }
        EXPECT_EQ(result.toStdString(), "saved");
        EXPECT_EQ(readBytes(file), newText);
        EXPECT_EQ(identityOf(file).toStdString(), before.toStdString());
        if (c.secondName) {
            EXPECT_EQ(readBytes(other), newText);
            EXPECT_EQ(identityOf(other).toStdString(), before.toStdString());
        }
        if (c.throughLink) {
            EXPECT_TRUE(isNode(link, S_IFLNK));
            EXPECT_EQ(QFile::symLinkTarget(link), file);
        }
        EXPECT_EQ(entries(where), names) << "no file of ours left beside";
    }
}

TEST_F(TextFile, LongNamesSaveOntoThemselves)
{
    QString deep = folder();
    while (PATH_MAX - 1 - deep.size() - 1 > NAME_MAX) {
        deep += u'/' + QString(200, u'd');
        ASSERT_TRUE(QDir().mkdir(deep));
    }
    const struct {
        const char* name;
        QString file;
    } cases[] = {
        {"a name of the longest length", path(QByteArray(NAME_MAX, 'n').constData())},
        {"a path of the longest length", deep + u'/' + QString(PATH_MAX - 1 - deep.size() - 1, u'p')},
    };
    for (const auto& c : cases) {
        writeBytes(c.file, "old");
        const QStringList names = entries(QFileInfo(c.file).path());
        EXPECT_EQ(saveResult(c.file, "new").toStdString(), "saved") << c.name;
        EXPECT_EQ(readBytes(c.file), QByteArray("new")) << c.name;
        EXPECT_EQ(entries(QFileInfo(c.file).path()), names) << c.name;
    }
}

// The kernel's rule for links in sticky world-writable folders, switched on while it lives where
// this machine lets us.
class ProtectedSymlinks {
public:
    ProtectedSymlinks()
    {
        QFile setting(QString::fromLatin1(kSetting));
        if (setting.open(QIODevice::ReadOnly) && setting.readAll().trimmed() == "1") {
            on_ = true;
            return;
        }
        on_ = restore_ = write("1");
    }
    ~ProtectedSymlinks()
    {
        if (restore_)
            write("0");
    }
    ProtectedSymlinks(const ProtectedSymlinks&) = delete;
    ProtectedSymlinks& operator=(const ProtectedSymlinks&) = delete;
    bool On() const { return on_; }

private:
    static constexpr const char* kSetting = "/proc/sys/fs/protected_symlinks";
    static bool write(const char* value)
    {
        QFile setting(QString::fromLatin1(kSetting));
        return setting.open(QIODevice::WriteOnly) && setting.write(value) == 1;
    }
    bool on_ = false;
    bool restore_ = false;
};

TEST_F(TextFile, LinksPlantedInAStickyFolderAreNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the links must be planted by another user than the saver";
    const ProtectedSymlinks protection;
    if (!protection.On())
        GTEST_SKIP() << "this machine does not let us switch on fs.protected_symlinks";
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("public")));
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("private")));
    ASSERT_EQ(::chmod(QFile::encodeName(path("public")).constData(), 01777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path("private")).constData(), 0700), 0);
    writeBytes(path("private/secret.txt"), "secret");
    const std::optional<QStringList> planted = SeenWithoutRoot([&] {
        QStringList made;
        for (const char* pair : {"secret.txt:planted.txt", "made.txt:dangling.txt"}) {
            const QList<QByteArray> names = QByteArray(pair).split(':');
            made << QString::number(::symlink(QFile::encodeName(path("private/") + names[0]).constData(),
                                              QFile::encodeName(path("public/") + names[1]).constData()));
        }
        return made;
    });
    ASSERT_TRUE(planted);
    ASSERT_EQ(*planted, (QStringList{"0", "0"}));
    for (const char* name : {"public/planted.txt", "public/dangling.txt"}) {
        EXPECT_EQ(saveResult(path(name), "new").toStdString(), createMessage(path(name), sysText(EACCES)).toStdString())
            << name;
        EXPECT_TRUE(isNode(path(name), S_IFLNK)) << name;
    }
    EXPECT_EQ(readBytes(path("private/secret.txt")), QByteArray("secret"));
    EXPECT_EQ(entries(path("private")), QStringList{"secret.txt"});
}
