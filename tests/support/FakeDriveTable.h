#pragma once
// A drive table of the test's own folders.
#include "system/Drives.h"

class FakeDriveTable : public DriveTable {
public:
    QList<DriveInfo> Drives() const override { return drives; }

    // Adds the next letter (c, d, ...) with `root` as its root folder.
    FakeDriveTable& Add(const QString& root, DriveInfo::Type type = DriveInfo::Fixed, bool ready = true,
                        const QString& label = {});

    QList<DriveInfo> drives;
};
