#pragma once
// The layer's exceptions. Every failure that reaches the user is one of these, carrying the
// system's own text; the application object shows it in the Error box.
#include <QString>

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) { }
    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }
    virtual QString ClassName() const { return QStringLiteral("Exception"); }

private:
    QString message_;
    std::string utf8_;
};

#define SUITE_EXCEPTION(Name, Base)                                                                                    \
    class Name : public Base {                                                                                         \
    public:                                                                                                            \
        using Base::Base;                                                                                              \
        QString ClassName() const override { return QStringLiteral(#Name); }                                           \
    };

SUITE_EXCEPTION(EStreamError, Exception)
SUITE_EXCEPTION(EFOpenError, EStreamError)
SUITE_EXCEPTION(EFCreateError, EStreamError)
SUITE_EXCEPTION(EReadError, EStreamError)
SUITE_EXCEPTION(EWriteError, EStreamError)
SUITE_EXCEPTION(EInOutError, Exception)
SUITE_EXCEPTION(EOutOfResources, Exception)
SUITE_EXCEPTION(EInvalidOperation, Exception)
SUITE_EXCEPTION(EOSError, Exception)
SUITE_EXCEPTION(EPrinter, Exception)
SUITE_EXCEPTION(EMCIDeviceError, Exception)
SUITE_EXCEPTION(EOleError, Exception)
SUITE_EXCEPTION(EOutOfRange, Exception)
SUITE_EXCEPTION(EInvalidGraphic, Exception)

// The platform's texts, used exactly as they stand.
namespace SysText {
inline const char* const FOpenError = "Cannot open file \"%1\". %2";
inline const char* const FCreateError = "Cannot create file \"%1\". %2";
inline const char* const WriteError = "Stream write error";
inline const char* const MemoTooLarge = "Text exceeds memo capacity";
inline const char* const OutOfMemory = "Out of memory";
inline const char* const PropertyOutOfRange = "%1 property out of range";
inline const char* const NoDefaultPrinter = "There is no default printer currently selected";
inline const char* const InvalidPrinter = "Printer selected is not valid";
inline const char* const Printing = "Printing in progress";
inline const char* const NoMciDevice = "No MCI device open";
inline const char* const MciUnknownError = "Unknown error code";
inline const char* const NoTimers = "Not enough timers available";
inline const char* const OleError = "OLE error %1";
inline const char* const LoadStreamFailed = "Failed to Load Stream";
inline const char* const SaveStreamFailed = "Failed to Save Stream";
inline const char* const FileNotFound = "File not found";
inline const char* const InvalidFilename = "Invalid filename";
inline const char* const AccessDenied = "File access denied";
inline const char* const InOutError = "I/O error %1";
}  // namespace SysText
