#pragma once
// A drive table of the test's own folders; installed for its lifetime.
#include "system/Drives.h"

class FakeDriveTable : public DriveTable {
public:
    FakeDriveTable();
    ~FakeDriveTable() override;
    QList<DriveInfo> Drives() const override { return drives; }

    // Adds the next letter (c, d, ...) with `root` as its root folder.
    FakeDriveTable& Add(const QString& root, DriveInfo::Type type = DriveInfo::Fixed, bool ready = true,
                        const QString& label = {});

    QList<DriveInfo> drives;
};
