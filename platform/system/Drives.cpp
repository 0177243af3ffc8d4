/*
 * Lists mounted volumes as lettered drives and keeps a current folder per drive. parseMountInfo
 * turns /proc/self/mountinfo into Mount records, and userMounts drops pseudo and system mounts,
 * keeping the top mount at each point. MountTable gives each remaining directory a type, a label
 * from /dev/disk/by-label and a letter from 'c'. DriveOf, DriveCurrentFolder and ChDir each work
 * on a fresh Drives list, and ChDir records every successful change in folderByRoot, which
 * DriveCurrentFolder consults first.
 */
#include "Drives.h"

#include "SysError.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sys {
namespace {

QString decodeOctalEscapes(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash followed by three octal digits stands for one byte; the first digit must be
        // 0 to 3 so the value fits in a byte. For example, "\040" becomes a blank, and any other
        // backslash is copied as is.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3') {
            bool ok = false;
            const int value = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(value);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QFile::decodeName(out);
}

bool isUnder(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + u'/');
}

const QSet<QString>& pseudoTypes()
{
    static const QSet<QString> types{
        "proc",          "sysfs",      "cgroup",          "cgroup2",     "devpts",      "devtmpfs",
        "mqueue",        "hugetlbfs",  "debugfs",         "tracefs",     "securityfs",  "pstore",
        "bpf",           "configfs",   "fusectl",         "efivarfs",    "binfmt_misc", "autofs",
        "rpc_pipefs",    "nsfs",       "selinuxfs",       "nfsd",        "overlay",     "squashfs",
        "fuse.snapfuse", "fuse.lxcfs", "fuse.gvfsd-fuse", "fuse.portal", "rootfs",
    };
    return types;
}

const QSet<QString>& networkTypes()
{
    static const QSet<QString> types{
        "nfs",  "nfs4",      "cifs",           "smb3", "smbfs", "ncpfs",      "afs",
        "ceph", "glusterfs", "fuse.glusterfs", "9p",   "davfs", "fuse.sshfs", "fuse.rclone",
    };
    return types;
}

bool isSystemPlace(const QString& mountPoint)
{
    static const QStringList places{"/proc", "/sys", "/dev", "/var/run", "/var/lock", "/boot", "/efi", "/snap"};
    for (const QString& place : places)
        if (isUnder(mountPoint, place))
            return true;
    // Everything under /run is a system place except /run/media, which driveType treats as
    // removable.
    return isUnder(mountPoint, QStringLiteral("/run")) && !isUnder(mountPoint, QStringLiteral("/run/media"));
}

}  // namespace

QList<Mount> parseMountInfo(const QByteArray& text)
{
    QList<Mount> mounts;
    for (const QByteArray& line : text.split('\n')) {
        // id parent major:minor root mount-point options [optional fields] - type source super-options
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        // The fields before "-" are id, parent, device, root, mount point and options, so fewer
        // than six means the line is skipped, and the type and source must follow the dash; a
        // blank line has no "-" and is skipped too.
        if (dash < 6 || dash + 2 >= fields.size())
            continue;
        mounts.append(
            {decodeOctalEscapes(fields[4]), QString::fromUtf8(fields[dash + 1]), decodeOctalEscapes(fields[dash + 2])});
    }
    return mounts;
}

QList<Mount> userMounts(const QList<Mount>& mounts)
{
    std::map<QString, Mount> top;  // by mount point; a later mount hides an earlier one
    for (const Mount& m : mounts) {
        // The root is kept whatever its type, so a root on overlay or rootfs still becomes the
        // first drive.
        if (m.mountPoint != u'/' && (pseudoTypes().contains(m.fsType) || isSystemPlace(m.mountPoint)))
            continue;
        top[m.mountPoint] = m;
    }
    QList<Mount> result;
    for (const auto& [point, m] : top)  // the root "/" sorts first
        result << m;
    return result;
}

DriveInfo::Type driveType(const Mount& m)
{
    // The checks run in order, so a share mounted under /media is Network and a tmpfs under /media
    // is Ram, not Removable.
    if (networkTypes().contains(m.fsType))
        return DriveInfo::Network;
    if (m.fsType == u"iso9660" || m.fsType == u"udf")
        return DriveInfo::CdRom;
    if (m.fsType == u"tmpfs" || m.fsType == u"ramfs")
        return DriveInfo::Ram;
    if (isUnder(m.mountPoint, QStringLiteral("/media")) || isUnder(m.mountPoint, QStringLiteral("/run/media")))
        return DriveInfo::Removable;
    return DriveInfo::Fixed;
}

const DriveInfo* driveOf(const QList<DriveInfo>& drives, const QString& path)
{
    const DriveInfo* best = nullptr;
    for (const DriveInfo& d : drives) {
        const QString root = QDir::cleanPath(d.root);
        const bool contains = root == u'/' || isUnder(path, root);
        // Example: with roots "/" and "/home", "/home/ann" matches both and the longer "/home"
        // wins, while "/homework" matches only "/".
        if (contains && (!best || root.size() > QDir::cleanPath(best->root).size()))
            best = &d;
    }
    return best;
}

QString decodeLabelLink(const QByteArray& name)
{
    QByteArray label;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // Only a complete "\x" plus two hex digits is decoded, so "My\x20Disk" reads "My Disk" and
        // a short or malformed escape is kept literally.
        const bool escape = name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            std::isxdigit(uchar(name[i + 2])) && std::isxdigit(uchar(name[i + 3]));
        if (escape) {
            label += char(name.mid(i + 2, 2).toInt(nullptr, 16));
            i += 3;
        } else {
            label += name[i];
        }
    }
    return QString::fromUtf8(label);
}

QString absolutePath(const QString& path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

}  // namespace sys

namespace {
const DriveTable* installedTable = nullptr;
std::map<QString, QString> folderByRoot;  // the current folder of each drive, by its root

QString realPath(const QString& path)
{
    char resolved[PATH_MAX];
    // A path that cannot be resolved, such as a missing file, comes back unchanged.
    return ::realpath(QFile::encodeName(path).constData(), resolved) ? QFile::decodeName(resolved) : path;
}

// Device node -> volume label, from udev's /dev/disk/by-label links.
QHash<QString, QString> labelsByDevice()
{
    QHash<QString, QString> labels;
    const QString folder = QStringLiteral("/dev/disk/by-label");
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return labels;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        // Each link resolves to its device node, so the key matches a mount source resolved the
        // same way in Drives.
        labels.insert(realPath(folder + u'/' + QFile::decodeName(e->d_name)), sys::decodeLabelLink(e->d_name));
    }
    ::closedir(dir);
    return labels;
}

QByteArray readMountInfo()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return file.readAll();
}

class MountTable : public DriveTable {
public:
    QList<DriveInfo> Drives() const override
    {
        const QHash<QString, QString> labels = labelsByDevice();
        QList<DriveInfo> drives;
        char letter = 'c';
        for (const sys::Mount& m : sys::userMounts(sys::parseMountInfo(readMountInfo()))) {
            // Letters run from 'c' to 'z', so at most 24 drives are listed and later mounts are
            // left out.
            if (letter > 'z')
                break;
            DriveInfo d;
            d.root = m.mountPoint;
            d.type = sys::driveType(m);
            if (d.type == DriveInfo::Network) {
                d.label = m.source;  // not touched: a share that is gone must not hang the list
            } else {
                struct stat st;
                // A mount point that cannot be stat'ed is still listed but marked not ready, so
                // ChDir and folder listings fail on it with errorNotReady.
                const bool reachable = ::stat(QFile::encodeName(m.mountPoint).constData(), &st) == 0;
                if (reachable && !S_ISDIR(st.st_mode))
                    continue;  // a single file bound into place, not a volume
                d.ready = reachable;
                d.label = m.source.startsWith(u'/') ? labels.value(realPath(m.source)) : QString();
            }
            if (d.label.isEmpty())
                d.label = m.mountPoint;
            // Letters are handed out afresh on each call in mount point order, and skipped entries
            // take none, so a drive's letter shifts when a mount sorting before it appears or
            // goes.
            d.letter = QChar::fromLatin1(letter++);
            drives << d;
        }
        return drives;
    }
};

const DriveInfo* findLetter(const QList<DriveInfo>& drives, QChar letter)
{
    for (const DriveInfo& d : drives)
        if (d.letter.toLower() == letter.toLower())
            return &d;
    return nullptr;
}
}  // namespace

const DriveTable* SetDriveTable(const DriveTable* table)
{
    return std::exchange(installedTable, table);
}

QList<DriveInfo> Drives()
{
    static const MountTable production;
    // The production table is built on first use and rereads the mount table on every call; while
    // another table is installed, it is used instead.
    return (installedTable ? *installedTable : static_cast<const DriveTable&>(production)).Drives();
}

QChar DriveOf(const QString& path)
{
    const QList<DriveInfo> drives = Drives();
    const DriveInfo* d = sys::driveOf(drives, sys::absolutePath(path));
    return d ? d->letter : QChar();
}

QString DriveCurrentFolder(QChar letter)
{
    const QList<DriveInfo> drives = Drives();
    const DriveInfo* d = findLetter(drives, letter);
    if (!d)
        return {};
    // Folders recorded by ChDir are keyed by the cleaned root, the same form ChDir stores.
    const auto recorded = folderByRoot.find(QDir::cleanPath(d->root));
    if (recorded != folderByRoot.end())
        return recorded->second;
    const QString current = QDir::currentPath();
    // With no recorded folder, the process's current folder is used if it lies on this drive, else
    // the root: with cwd "/home/ann" and roots "/" and "/home", drive 'c' answers "/" and the
    // "/home" drive answers "/home/ann".
    return sys::driveOf(drives, current) == d ? current : d->root;
}

void ChDir(const QString& path)
{
    const QString absolute = sys::absolutePath(path);
    const QList<DriveInfo> drives = Drives();
    const DriveInfo* d = sys::driveOf(drives, absolute);
    // A drive that could not be stat'ed fails with errorNotReady before chdir is tried.
    if (d && !d->ready)
        RaiseInOutError(sys::errorNotReady);
    if (::chdir(QFile::encodeName(absolute).constData()) != 0) {
        // errno is copied at once, since the calls that build the error may change it.
        const int err = errno;
        RaiseInOutError(sys::windowsErrorFor(err, absolute, false));
    }
    // The folder is recorded only after chdir succeeded, under the drive containing the absolute
    // path.
    if (d)
        folderByRoot[QDir::cleanPath(d->root)] = absolute;
}
