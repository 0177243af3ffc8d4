#pragma once
// System error texts and the I/O errors of folder operations.
#include <QString>

// The system's text for an errno value, without trailing blanks, line ends or full stops.
QString SysErrorMessage(int errnoValue);

// "File not found" (2), "Invalid filename" (3), "File access denied" (5), else "I/O error <code>".
QString InOutErrorText(int windowsCode);
[[noreturn]] void RaiseInOutError(int windowsCode);

namespace sys {
// Windows error numbers the folder operations report.
enum WindowsError : int {
    errorFileNotFound = 2,
    errorPathNotFound = 3,
    errorTooManyOpenFiles = 4,
    errorAccessDenied = 5,
    errorNotEnoughMemory = 8,
    errorBadFormat = 11,
    errorNotReady = 21,
    errorGenFailure = 31,
    errorBadNetPath = 53,
    errorFilenameExcedRange = 206,
    errorDirectory = 267,
    errorCantResolveFilename = 1921,
};

// What Windows reports for a failed use of the folder `path` as the current folder
// (asFolderOfPattern: the folder was the parent of a search pattern, as when listing it).
int windowsErrorFor(int errnoValue, const QString& path, bool asFolderOfPattern);
}  // namespace sys
