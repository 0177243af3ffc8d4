#include "SysError.h"

#include "SysUtils.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

QString SysErrorMessage(int errnoValue)
{
    char buffer[256];
    QString text = QString::fromLocal8Bit(strerror_r(errnoValue, buffer, sizeof buffer));
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1].isSpace() || text[end - 1] == u'.'))
        --end;
    text.truncate(end);
    return text;
}

QString InOutErrorText(int windowsCode)
{
    switch (windowsCode) {
    case sys::errorFileNotFound:
        return QString::fromLatin1(SysText::FileNotFound);
    case sys::errorPathNotFound:
        return QString::fromLatin1(SysText::InvalidFilename);
    case sys::errorAccessDenied:
        return QString::fromLatin1(SysText::AccessDenied);
    default:
        return QString::fromLatin1(SysText::InOutError).arg(windowsCode);
    }
}

void RaiseInOutError(int windowsCode)
{
    throw EInOutError(InOutErrorText(windowsCode));
}

namespace sys {
namespace {
bool parentExists(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const qsizetype slash = native.lastIndexOf('/', native.endsWith('/') ? native.size() - 2 : -1);
    if (slash < 0)
        return true;  // relative name in the current folder
    const QByteArray parent = slash == 0 ? QByteArray("/") : native.left(slash);
    struct stat st;
    return ::stat(parent.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool existsAsNonFolder(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}
}  // namespace

int windowsErrorFor(int errnoValue, const QString& path, bool asFolderOfPattern)
{
    switch (errnoValue) {
    case ENOENT:
        // A missing last folder is "file not found"; a missing folder on the way is "path not found".
        return !asFolderOfPattern && parentExists(path) ? errorFileNotFound : errorPathNotFound;
    case ENOTDIR:
        return !asFolderOfPattern && existsAsNonFolder(path) ? errorDirectory : errorPathNotFound;
    case EACCES:
    case EPERM:
        return errorAccessDenied;
    case ENOMEDIUM:
    case EIO:
    case ENXIO:
    case ENODEV:
        return errorNotReady;
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ETIMEDOUT:
    case ECONNREFUSED:
        return errorBadNetPath;
    case ENAMETOOLONG:
        return errorFilenameExcedRange;
    case ELOOP:
        return errorCantResolveFilename;
    case EMFILE:
    case ENFILE:
        return errorTooManyOpenFiles;
    case ENOMEM:
        return errorNotEnoughMemory;
    default:
        return errorGenFailure;
    }
}
}  // namespace sys
