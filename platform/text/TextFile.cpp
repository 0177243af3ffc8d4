#include "text/TextFile.h"

#include "system/Folders.h"
#include "system/SysError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// The file a save lands in: QSaveFile follows symbolic links the same way.
QString saveTarget(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.absoluteFilePath();
}

int folderError(const QString& target)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    struct stat st { };
    if (::stat(folder.constData(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return errno;
    return 0;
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

void writeInPlace(int fd, const QByteArray& data, const char* writeErrorText)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw EWriteError(QString::fromLatin1(writeErrorText));
    const PipeSignalHeld held;
    for (qsizetype done = 0; done < data.size();) {
        const ssize_t put = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            throw EWriteError(QString::fromLatin1(writeErrorText));
        done += put;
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
    const QString target = saveTarget(path);

    // Checked before anything is written so that a refused save leaves everything as it was. Not
    // blocking: a named pipe without a reader refuses at once (ENXIO).
    Descriptor existing(::open(QFile::encodeName(target).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (existing.get() < 0 && errno != ENOENT)
        throwCreate(path, errno);
    struct stat st { };
    if (existing.get() >= 0 && ::fstat(existing.get(), &st) != 0)
        throwCreate(path, errno);
    if (existing.get() >= 0 && !S_ISREG(st.st_mode)) {
        // A device or a pipe is written into, never replaced by a file of ours.
        if (const int err = lock(existing.get(), LOCK_EX))
            throwCreate(path, err);
        writeInPlace(existing.get(), data, writeErrorText);
        return;
    }
    if (const int err = folderError(target))
        throwCreate(path, err);
    if (existing.get() >= 0) {
        if (const int err = lock(existing.get(), LOCK_EX))
            throwCreate(path, err);
    }

    QSaveFile file(target);
    file.setDirectWriteFallback(false);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throwCreate(path, errno ? errno : EACCES);
    if (file.write(data) != data.size() || !file.commit())
        throw EWriteError(QString::fromLatin1(writeErrorText));
}

}  // namespace text
