#include "support/Unwritable.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

Unwritable::Unwritable(const QString& path) : path_(QFile::encodeName(path))
{
    if (::geteuid() != 0) {
        if (::chmod(path_.constData(), 0555) == 0)
            error_ = EACCES, chmodded_ = true;
        return;
    }
    if (SetImmutable(true))
        error_ = EPERM;
}

Unwritable::~Unwritable()
{
    if (chmodded_)
        ::chmod(path_.constData(), 0755);
    else if (error_)
        SetImmutable(false);
}

bool Unwritable::SetImmutable(bool on)
{
    const int fd = ::open(path_.constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}
