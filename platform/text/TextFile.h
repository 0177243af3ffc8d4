#pragma once
// Reading and safely replacing whole files. While we read a file other programs of ours may read
// it but not write it; while we replace one, none may hold it open (advisory flock locks).
#include "system/SysUtils.h"

#include <QByteArray>
#include <QString>

namespace text {

// All bytes of the file, for a reader that takes at most `limit` of them. Throws EFOpenError
// (SysText::FOpenError: full path, system text), and Exception(tooLargeText) as soon as more than
// `limit` bytes have arrived, or at once for a regular file larger than that: a device, a pipe or
// a /proc file may never end.
QByteArray LoadFileBytes(const QString& path, qsizetype limit, const char* tooLargeText);

// Replaces the file's bytes by data and changes nothing else about it: owner, group, mode bits,
// ACL, extended attributes and hard links stay. A single-named file is replaced by a new one
// renamed over it where the saver can give the new one all of that; otherwise (several links, a
// symbolic link, an owner the saver cannot give, a folder it cannot write) the file is written
// into after its space is reserved. Throws EFCreateError (SysText::FCreateError) when the file
// cannot be created or opened for writing, changing nothing, and EWriteError(writeErrorText) when
// fewer bytes than data holds could be written, which keeps the old bytes unless the disk itself
// fails once the space is reserved.
void SaveFileBytes(const QString& path, const QByteArray& data, const char* writeErrorText = SysText::WriteError);

}  // namespace text
