#pragma once
// Reading and safely replacing whole files. While we read a file other programs of ours may read
// it but not write it; while we replace one, none may hold it open (advisory flock locks).
#include "system/SysUtils.h"

#include <QByteArray>
#include <QString>

namespace text {

// All bytes of the file, for a reader that takes at most `limit` of them. Throws EFOpenError
// (SysText::FOpenError: full path, system text), and Exception(tooLargeText) as soon as more than
// `limit` bytes have arrived: a device, a pipe or a /proc file may never end.
QByteArray LoadFileBytes(const QString& path, qsizetype limit, const char* tooLargeText);

// Replaces the file (or the target of a symbolic link) by data, keeping its permissions; the old
// contents stay whole until the new ones are on disk. Throws EFCreateError (SysText::FCreateError)
// when the file cannot be created, changing nothing, and EWriteError(writeErrorText) when writing
// fails, leaving the old file and no temporary file.
void SaveFileBytes(const QString& path, const QByteArray& data, const char* writeErrorText = SysText::WriteError);

}  // namespace text
