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

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
        {"file in a read-only folder", path("locked"), path("locked/old.txt")},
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

TEST_F(TextFile, FailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    struct Case {
        const char* writeError;
        qsizetype size;
    };
    const Case cases[] = {
        {SysText::WriteError, 100000},
        {SysText::SaveStreamFailed, 100000},
        {SysText::WriteError, 5000},
    };
    const QByteArray old(3000, 'o');
    for (const Case& c : cases) {
        writeBytes(path("old.txt"), old);
        QString message;
        {
            const FileSizeLimit limit(4096);
            message =
                messageOf<EWriteError>([&] { SaveFileBytes(path("old.txt"), QByteArray(c.size, 'n'), c.writeError); });
        }
        EXPECT_EQ(message, QString::fromLatin1(c.writeError)) << c.size;
        EXPECT_EQ(readBytes(path("old.txt")), old) << c.size;
        EXPECT_EQ(entries(folder()), (QStringList{"old.txt"})) << c.size;
    }
}
