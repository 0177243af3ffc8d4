#pragma once
// Reading a folder for the folder and file lists.
#include <QString>
#include <QStringList>

// Subfolders of `dir`, without hidden ("."-) names, sorted by name without regard to letter case.
QStringList ListFolders(const QString& dir);

// Ordinary files of `dir` matching `mask` ("*.rtf", "*.*", several separated by ";"), letter case
// ignored, without hidden names, sorted like ListFolders.
QStringList ListFiles(const QString& dir, const QString& mask);

namespace sys {
class FileMask {
public:
    explicit FileMask(const QString& masks);
    bool matches(const QString& name) const;

private:
    QStringList patterns_;  // case-folded
    bool matchesAll_ = false;
};

// In place: without regard to letter case, ties in code order.
void sortByName(QStringList& names);

// A file name as the folder holds it, read as UTF-8. Qt would turn each byte that is not UTF-8
// into U+FFFD, which names another file; such a byte is kept instead as the lone surrogate
// U+DC80..U+DCFF, so that the name can be recognised and refused (hasUndecodedBytes).
QString decodeFileName(const char* name);
bool hasUndecodedBytes(const QString& path);
}  // namespace sys
