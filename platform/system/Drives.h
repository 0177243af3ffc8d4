#pragma once
// Drives (the mounted volumes a user sees) and the current folder kept per drive.
#include <QChar>
#include <QList>
#include <QString>

struct DriveInfo {
    enum Type { Fixed, Removable, CdRom, Network, Ram };
    QChar letter;   // 'c', 'd', ...
    QString root;   // mount point
    QString label;  // the volume label, the share for a network drive, else the mount point
    Type type = Fixed;
    bool ready = true;  // false: entering it fails with I/O error 21
};

class DriveTable {
public:
    virtual ~DriveTable() = default;
    virtual QList<DriveInfo> Drives() const = 0;
};

// nullptr: the production table (/proc/self/mountinfo). Returns the one installed before. Tests use
// ScopedServices.
const DriveTable* SetDriveTable(const DriveTable* table);

// In letter order: the root file system first, then by mount point.
QList<DriveInfo> Drives();

// The drive whose root is the longest one containing `path`; a null QChar when none does.
QChar DriveOf(const QString& path);

// The folder last made current on that drive, at first its root (the start folder on its drive);
// empty for an unknown letter.
QString DriveCurrentFolder(QChar letter);

// Makes `path` the process's current folder and the drive's current folder; EInOutError on failure.
void ChDir(const QString& path);

namespace sys {
struct Mount {
    QString mountPoint;
    QString fsType;
    QString source;
};

// The entries of a /proc/self/mountinfo text, escapes decoded.
QList<Mount> parseMountInfo(const QByteArray& text);
// The mounts a user would see as drives, in drive order; of stacked mounts the top one.
QList<Mount> userMounts(const QList<Mount>& mounts);
DriveInfo::Type driveType(const Mount& mount);

// The drive of `path`, an absolute clean path, among `drives`; nullptr when none.
const DriveInfo* driveOf(const QList<DriveInfo>& drives, const QString& path);
// A /dev/disk/by-label link name as the label it stands for ("\x20" is a blank).
QString decodeLabelLink(const QByteArray& name);
// Absolute and clean, resolved against the current folder.
QString absolutePath(const QString& path);
}  // namespace sys
