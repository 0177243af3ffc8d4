#include "text/TextFile.h"

#include "system/Folders.h"
#include "system/SysError.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <acl/libacl.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace text {
namespace {

constexpr int kSharingViolation = -1;

QString systemText(int err)
{
    if (err == kSharingViolation)
        return QStringLiteral("The process cannot access the file because it is being used by another process");
    return SysErrorMessage(err);
}

QString fullPath(const QString& path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

[[noreturn]] void throwOpen(const QString& path, int err)
{
    throw EFOpenError(QString::fromLatin1(SysText::FOpenError).arg(fullPath(path), systemText(err)));
}

[[noreturn]] void throwCreate(const QString& path, int err)
{
    throw EFCreateError(QString::fromLatin1(SysText::FCreateError).arg(fullPath(path), systemText(err)));
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) { }
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Returns 0, or the error that stops the lock; a file system without locks does not stop us.
int lock(int fd, int operation)
{
    if (::flock(fd, operation | LOCK_NB) == 0)
        return 0;
    return errno == EWOULDBLOCK ? kSharingViolation : 0;
}

// A reader of a pipe that goes away while we write must give a write error, not end the program:
// SIGPIPE is held back on this thread meanwhile and taken away if it came.
class PipeSignalHeld {
public:
    PipeSignalHeld()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~PipeSignalHeld()
    {
        if (!wasPending_) {
            const timespec none{};
            while (sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) { }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

private:
    sigset_t pipe_{}, old_{};
    bool wasPending_ = false;
};

bool writeAll(int fd, const QByteArray& data)
{
    for (qsizetype done = 0; done < data.size();) {
        const ssize_t put = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += put;
    }
    return true;
}

// A device or a pipe is written into, never replaced by a file of ours.
void writeIntoDevice(int fd, const QByteArray& data, const char* writeErrorText)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw EWriteError(QString::fromLatin1(writeErrorText));
    const PipeSignalHeld held;
    if (!writeAll(fd, data))
        throw EWriteError(QString::fromLatin1(writeErrorText));
}

// The path as the system takes it, cut at its last slash and nothing else: no link is resolved
// here, so that the kernel alone follows links, under its own rules.
struct Place {
    QByteArray folder;
    QByteArray name;
};

Place placeOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {QByteArrayLiteral("."), path};
    return {slash == 0 ? QByteArrayLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

// A new file in the folder under a short name of its own, which fits whatever the length of the
// name it will replace.
int createBeside(int folder, mode_t mode, QByteArray* temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temporary = ".~" + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        const int fd = ::openat(folder, temporary->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool copyAcl(int from, int to)
{
    // Neither has entries beyond its permission bits, or the file system keeps no ACLs.
    if (acl_extended_fd(from) != 1 && acl_extended_fd(to) != 1)
        return true;
    const acl_t acl = acl_get_fd(from);
    if (!acl)
        return false;
    const bool copied = acl_set_fd(to, acl) == 0;
    acl_free(acl);
    return copied;
}

bool copyAttributes(int from, int to)
{
    ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP;
    QByteArray names(size, Qt::Uninitialized);
    size = ::flistxattr(from, names.data(), size_t(names.size()));
    if (size < 0)
        return false;
    names.truncate(size);
    for (qsizetype at = 0; at < names.size();) {
        const char* name = names.constData() + at;
        at += qsizetype(std::strlen(name)) + 1;
        if (std::strncmp(name, "system.posix_acl_", 17) == 0)
            continue;  // the ACL, copied as such
        ssize_t length = ::fgetxattr(from, name, nullptr, 0);
        if (length < 0)
            return false;
        QByteArray value(length, Qt::Uninitialized);
        length = ::fgetxattr(from, name, value.data(), size_t(value.size()));
        if (length < 0 || ::fsetxattr(to, name, value.constData(), size_t(length), 0) != 0)
            return false;
    }
    return true;
}

// Gives `to` the owner, group, mode bits, ACL and extended attributes of `from`; false where the
// saver cannot give all of them. The owner goes first, since a change of owner clears setuid.
bool takeIdentity(int from, const struct stat& old, int to)
{
    struct stat now { };
    if (::fstat(to, &now) != 0)
        return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(to, old.st_uid, old.st_gid) != 0)
        return false;
    if (!copyAcl(from, to) || !copyAttributes(from, to) || ::fchmod(to, old.st_mode & 07777) != 0)
        return false;
    // The system may drop setgid silently for a group the saver is not in.
    return ::fstat(to, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
        (now.st_mode & 07777) == (old.st_mode & 07777);
}

// Writes a new file beside the old one and renames it over it. False, with everything as it was,
// where the new file cannot be made the old one's equal or cannot take its place.
bool replaceBeside(int folder, const QByteArray& name, int old, const struct stat& st, const QByteArray& data,
                   const char* writeErrorText)
{
    QByteArray temporary;
    const Descriptor fresh(createBeside(folder, 0600, &temporary));
    if (fresh.get() < 0)
        return false;
    if (!writeAll(fresh.get(), data)) {
        ::unlinkat(folder, temporary.constData(), 0);
        throw EWriteError(QString::fromLatin1(writeErrorText));
    }
    if (!takeIdentity(old, st, fresh.get()) || ::fsync(fresh.get()) != 0 ||
        ::renameat(folder, temporary.constData(), folder, name.constData()) != 0) {
        ::unlinkat(folder, temporary.constData(), 0);
        return false;
    }
    return true;
}

// Writes into the file itself. The space is taken before the first old byte is overwritten, so
// that a full disk stops the save with the old bytes whole.
void replaceInPlace(int fd, off_t oldSize, const QByteArray& data, const char* writeErrorText)
{
    if (!data.isEmpty()) {
        int err;
        while ((err = ::posix_fallocate(fd, 0, off_t(data.size()))) == EINTR) { }
        if (err != 0) {
            // A reservation cut short may have lengthened the file; the write error is what counts.
            struct stat st { };
            if (::fstat(fd, &st) == 0 && st.st_size > oldSize) {
                [[maybe_unused]] const int restored = ::ftruncate(fd, oldSize);
            }
            throw EWriteError(QString::fromLatin1(writeErrorText));
        }
    }
    if (::lseek(fd, 0, SEEK_SET) != 0 || !writeAll(fd, data) || ::ftruncate(fd, off_t(data.size())) != 0 ||
        ::fsync(fd) != 0)
        throw EWriteError(QString::fromLatin1(writeErrorText));
}

// Takes the lock that keeps our other processes from the file while it is written, and its state.
struct stat lockForWrite(const QString& path, int fd)
{
    if (const int err = lock(fd, LOCK_EX))
        throwCreate(path, err);
    struct stat st { };
    if (::fstat(fd, &st) != 0)
        throwCreate(path, errno);
    return st;
}

// A file that does not exist yet is written under a name of its own and renamed into place, so
// that a failed save leaves nothing; a dangling link gets its target made through it.
void saveNew(const QString& path, const QByteArray& name, const QByteArray& data, const char* writeErrorText)
{
    struct stat st { };
    if (::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        const Descriptor made(::open(name.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
        if (made.get() < 0)
            throwCreate(path, errno);
        st = lockForWrite(path, made.get());
        if (S_ISREG(st.st_mode))
            replaceInPlace(made.get(), st.st_size, data, writeErrorText);
        else
            writeIntoDevice(made.get(), data, writeErrorText);
        return;
    }
    const Place place = placeOf(name);
    if (place.name.isEmpty())
        throwCreate(path, EISDIR);
    const Descriptor folder(::open(place.folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        throwCreate(path, errno);
    QByteArray temporary;
    const Descriptor fresh(createBeside(folder.get(), 0666, &temporary));
    if (fresh.get() < 0)
        throwCreate(path, errno);
    if (!writeAll(fresh.get(), data) || ::fsync(fresh.get()) != 0) {
        ::unlinkat(folder.get(), temporary.constData(), 0);
        throw EWriteError(QString::fromLatin1(writeErrorText));
    }
    if (::renameat(folder.get(), temporary.constData(), folder.get(), place.name.constData()) != 0) {
        const int err = errno;
        ::unlinkat(folder.get(), temporary.constData(), 0);
        throwCreate(path, err);
    }
}

constexpr int kPipeSilenceMs = 5000;

bool waitForData(int fd)
{
    pollfd p{fd, POLLIN, 0};
    int got;
    do
        got = ::poll(&p, 1, kPipeSilenceMs);
    while (got < 0 && errno == EINTR);
    if (got == 0)
        errno = EAGAIN;
    return got > 0;
}

}  // namespace

QByteArray LoadFileBytes(const QString& path, qsizetype limit, const char* tooLargeText)
{
    if (path.isEmpty())
        throwOpen(path, ENOENT);
    // A name that Qt cannot hand back to the system would reach another file.
    if (sys::hasUndecodedBytes(path))
        throwOpen(path, EILSEQ);
    // Not blocking: a named pipe without a writer must not hold the program up. Files and folders
    // do not care.
    Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        throwOpen(path, errno);
    if (const int err = lock(fd.get(), LOCK_SH))
        throwOpen(path, err);
    struct stat st { };
    if (::fstat(fd.get(), &st) != 0)
        throwOpen(path, errno);
    if (S_ISDIR(st.st_mode))
        throwOpen(path, EISDIR);
    if (S_ISREG(st.st_mode) && st.st_size > limit)
        throw Exception(QString::fromLatin1(tooLargeText));

    // The size is a hint only: the file may not report one, or change while we read. The buffer
    // grows in whole blocks, which some /proc files insist on, and one byte past the limit is
    // enough to know the file is too large.
    constexpr qsizetype block = 64 * 1024;
    const auto blocks = [&](qsizetype n) { return (std::min(n, limit + 1) + block - 1) / block * block; };
    QByteArray bytes(blocks(S_ISREG(st.st_mode) ? qsizetype(std::min<off_t>(st.st_size, limit)) + 1 : 0),
                     Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(blocks(bytes.size() + bytes.size() / 2 + 1));
        const ssize_t got = ::read(fd.get(), bytes.data() + used, size_t(bytes.size() - used));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // A pipe whose writer has nothing yet: wait for it, but not for ever.
            if (errno == EAGAIN && waitForData(fd.get()))
                continue;
            throwOpen(path, errno);
        }
        if (got == 0)
            break;
        used += got;
        if (used > limit)
            throw Exception(QString::fromLatin1(tooLargeText));
    }
    bytes.truncate(used);
    return bytes;
}

void SaveFileBytes(const QString& path, const QByteArray& data, const char* writeErrorText)
{
    if (path.isEmpty())
        throwCreate(path, ENOENT);
    if (sys::hasUndecodedBytes(path))
        throwCreate(path, EILSEQ);
    const QByteArray name = QFile::encodeName(path);

    // Opened through the path as given, so that the kernel follows a link under its own rules.
    // Not blocking: a named pipe without a reader refuses at once (ENXIO).
    const Descriptor existing(::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (existing.get() < 0) {
        if (errno != ENOENT)
            throwCreate(path, errno);
        saveNew(path, name, data, writeErrorText);
        return;
    }
    const struct stat st = lockForWrite(path, existing.get());
    if (!S_ISREG(st.st_mode)) {
        writeIntoDevice(existing.get(), data, writeErrorText);
        return;
    }

    // Only a file that is its own single name may be renamed over: a second name of it, or a link
    // to it, is written through.
    const Place place = placeOf(name);
    const Descriptor folder(::open(place.folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat entry { };
    const bool alone = folder.get() >= 0 && st.st_nlink == 1 &&
        ::fstatat(folder.get(), place.name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
        entry.st_dev == st.st_dev && entry.st_ino == st.st_ino;
    if (alone && replaceBeside(folder.get(), place.name, existing.get(), st, data, writeErrorText))
        return;
    replaceInPlace(existing.get(), st.st_size, data, writeErrorText);
}

}  // namespace text
