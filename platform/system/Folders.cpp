/*
 * Lists the subfolders or files of a folder by name and decodes file names byte by byte.
 * ListFolders and ListFiles both go through readFolder. readFolder rejects a drive that is not
 * ready, reads entries with readdir and keeps the wanted kind. It then filters file names through
 * a FileMask of ';'-separated wildcards and sorts with sortByName. decodeFileName turns each byte
 * outside valid UTF-8 into a code point that hasUndecodedBytes detects.
 */
#include "Folders.h"

#include "Drives.h"
#include "SysError.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace sys {
namespace {

QChar folded(QChar c)
{
    // ASCII letters are lowered by setting bit 0x20, so 'A' (0x41) becomes 'a' (0x61); other
    // characters use full case folding.
    return c.unicode() < 0x80 ? QChar(c.unicode() >= 'A' && c.unicode() <= 'Z' ? c.unicode() | 0x20 : c.unicode())
                              : c.toCaseFolded();
}

// '*' any run of characters, '?' any one character; `pattern` is case-folded.
bool wildcardMatch(QStringView name, QStringView pattern)
{
    // starP and starN remember the last '*' and where in the name it began; on a mismatch the star
    // absorbs one more character. Example: "ab.c" against "*.c" lets the star take "a", then "ab",
    // before ".c" matches.
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == folded(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

enum class Kind { Folder, File };

QStringList readFolder(const QString& dir, Kind wanted, const FileMask* mask)
{
    const QList<DriveInfo> drives = Drives();
    const QString absolute = absolutePath(dir);
    if (const DriveInfo* d = driveOf(drives, absolute); d && !d->ready)
        RaiseInOutError(errorNotReady);

    DIR* handle = ::opendir(QFile::encodeName(absolute).constData());
    if (!handle) {
        const int err = errno;
        RaiseInOutError(windowsErrorFor(err, absolute, true));
    }
    const int fd = ::dirfd(handle);
    QStringList names;
    int err = 0;
    for (;;) {
        // errno is cleared because readdir returns null both at the end and on error, and only
        // errno tells them apart.
        errno = 0;
        const dirent* e = ::readdir(handle);
        if (!e) {
            err = errno;
            break;
        }
        if (e->d_name[0] == '.')
            continue;
        bool isFolder = e->d_type == DT_DIR;
        bool isFile = e->d_type == DT_REG;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st;
            // fstatat with flags 0 follows links, so a link counts as the kind of its target.
            if (::fstatat(fd, e->d_name, &st, 0) != 0)
                continue;  // a dangling link
            isFolder = S_ISDIR(st.st_mode);
            isFile = S_ISREG(st.st_mode);
        }
        if (wanted == Kind::Folder ? !isFolder : !isFile)
            continue;
        // Only file names go through decodeFileName; folder names use QFile::decodeName.
        QString name = wanted == Kind::File ? decodeFileName(e->d_name) : QFile::decodeName(e->d_name);
        if (mask && !mask->matches(name))
            continue;
        names << std::move(name);
    }
    ::closedir(handle);
    if (err != 0)
        RaiseInOutError(windowsErrorFor(err, absolute, true));
    sortByName(names);
    return names;
}

}  // namespace

FileMask::FileMask(const QString& masks)
{
    for (const QString& part : masks.split(u';')) {
        const QString pattern = part.trimmed().toCaseFolded();
        if (pattern.isEmpty())
            continue;
        // "*" and "*.*" match every name, including one without a dot; a mask with no patterns,
        // such as an empty string, matches nothing.
        if (pattern == u"*" || pattern == u"*.*")
            matchesAll_ = true;
        patterns_ << pattern;
    }
}

bool FileMask::matches(const QString& name) const
{
    if (matchesAll_)
        return true;
    if (patterns_.isEmpty())
        return false;
    return std::any_of(patterns_.begin(), patterns_.end(), [&](const QString& p) { return wildcardMatch(name, p); });
}

void sortByName(QStringList& names)
{
    struct Entry {
        QString key;
        QString name;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(names.size()));
    for (QString& n : names)
        entries.push_back({n.toCaseFolded(), std::move(n)});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int byKey = a.key.compare(b.key);
        // Names equal after folding are ordered by their UTF-16 code units, so ["b", "a", "A"]
        // sorts to "A", "a", "b".
        return byKey != 0 ? byKey < 0 : a.name < b.name;
    });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(entries[size_t(i)].name);
}

namespace {

// The length of the well-formed UTF-8 sequence at s (shortest form, no surrogates, at most
// U+10FFFF), or 0.
int utf8Length(const unsigned char* s)
{
    const unsigned char b = s[0];
    if (b < 0x80)
        return 1;
    int n;
    unsigned char low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // Bytes are checked in order and a NUL fails every range, so the scan stops at the end of the
    // string. Example: E0 80 80 is refused as overlong, since after E0 the second byte must be at
    // least A0.
    if (s[1] < low || s[1] > high)
        return 0;
    for (int i = 2; i < n; ++i)
        if (s[i] < 0x80 || s[i] > 0xBF)
            return 0;
    return n;
}

}  // namespace

QString decodeFileName(const char* name)
{
    const auto* s = reinterpret_cast<const unsigned char*>(name);
    QString out;
    for (qsizetype i = 0; s[i];) {
        const int n = utf8Length(s + i);
        if (n == 0) {
            // utf8Length accepts every byte below 0x80, so only bytes from 0x80 up land here,
            // giving U+DC80 to U+DCFF: byte 0xFF becomes U+DCFF.
            out += QChar(char16_t(0xDC00 | s[i]));
            ++i;
        } else {
            out += QString::fromUtf8(name + i, n);
            i += n;
        }
    }
    return out;
}

bool hasUndecodedBytes(const QString& path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        // A valid surrogate pair is skipped whole, so only a lone low surrogate in the marked
        // range counts.
        if (QChar::isHighSurrogate(c) && i + 1 < path.size() && QChar::isLowSurrogate(path[i + 1].unicode()))
            ++i;
        else if (c >= 0xDC80 && c <= 0xDCFF)
            return true;
    }
    return false;
}

}  // namespace sys

QStringList ListFolders(const QString& dir)
{
    return sys::readFolder(dir, sys::Kind::Folder, nullptr);
}

QStringList ListFiles(const QString& dir, const QString& mask)
{
    const sys::FileMask fileMask(mask);
    return sys::readFolder(dir, sys::Kind::File, &fileMask);
}
