#include "FakeDriveTable.h"

FakeDriveTable& FakeDriveTable::Add(const QString& root, DriveInfo::Type type, bool ready, const QString& label)
{
    DriveInfo d;
    d.letter = QChar::fromLatin1(char('c' + drives.size()));
    d.root = root;
    d.label = label.isEmpty() ? root : label;
    d.type = type;
    d.ready = ready;
    drives << d;
    return *this;
}
