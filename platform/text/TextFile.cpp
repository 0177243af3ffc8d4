#include "text/TextFile.h"

#include "system/SysError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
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

QString fullPath(const QString& path) { return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath(); }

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
    explicit Descriptor(int fd) : fd_(fd) {}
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
    struct stat st {};
    if (::stat(folder.constData(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return errno;
    return 0;
}

}  // namespace

QByteArray LoadFileBytes(const QString& path)
{
    if (path.isEmpty())
        throwOpen(path, ENOENT);
    // Not blocking: a named pipe without a writer must not hold the program up. Files and folders
    // do not care.
    Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        throwOpen(path, errno);
    if (const int err = lock(fd.get(), LOCK_SH))
        throwOpen(path, err);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throwOpen(path, errno);
    if (S_ISDIR(st.st_mode))
        throwOpen(path, EISDIR);

    // The size is a hint only: the file may not report one, or change while we read.
    QByteArray bytes(S_ISREG(st.st_mode) ? qsizetype(st.st_size) : 0, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(std::max<qsizetype>(4096, bytes.size() + bytes.size() / 2 + 1));
        const ssize_t got = ::read(fd.get(), bytes.data() + used, size_t(bytes.size() - used));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throwOpen(path, errno);
        }
        if (got == 0)
            break;
        used += got;
    }
    bytes.truncate(used);
    return bytes;
}

void SaveFileBytes(const QString& path, const QByteArray& data, const char* writeErrorText)
{
    if (path.isEmpty())
        throwCreate(path, ENOENT);
    const QString target = saveTarget(path);

    // Checked before anything is written so that a refused save leaves everything as it was.
    Descriptor existing(::open(QFile::encodeName(target).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (existing.get() < 0 && errno != ENOENT)
        throwCreate(path, errno);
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
