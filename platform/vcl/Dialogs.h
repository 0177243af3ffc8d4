#pragma once
// The common dialogs. Each dialog component keeps its settings and what was last confirmed in it;
// the dialog host shows it (Qt's own dialogs in production, a scripted host in tests).
#include "print/PrintChoice.h"
#include "vcl/Classes.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class TFont;
namespace print {
class Printer;
}

struct FileDialogRequest {
    bool save = false;
    QString title;
    QStringList descriptions;
    QStringList masks;
    int filterIndex = 1;  // 1-based, as the platform counts
    QString fileName;     // the name last confirmed in this dialog
};

struct FileDialogAnswer {
    QString fileName;  // as chosen or typed
    int filterIndex = 1;
};

class DialogHost {
public:
    virtual ~DialogHost() = default;
    virtual bool ExecuteFile(const FileDialogRequest& request, FileDialogAnswer& answer) = 0;

    // The print, printer-setup and page-setup dialogs open on the printer object's current printer;
    // a confirmed one makes its choices current there (EPrinter "Printing in progress" while a job
    // is open) and returns them. Cancelled: nothing.
    virtual std::optional<print::PrintChoice> ExecutePrint(print::Printer& printer, bool collate) = 0;
    virtual std::optional<print::PrinterSetupChoice> ExecutePrinterSetup(print::Printer& printer) = 0;
    virtual std::optional<print::PageSetupChoice> ExecutePageSetup(print::Printer& printer, const QMarginsF& margins,
                                                                   QPageLayout::Unit units) = 0;
    // Starts with `start`; on confirmation `chosen` (a copy of it) holds the choice.
    virtual bool ExecuteFont(const TFont& start, TFont& chosen) = 0;
};

DialogHost* ProductionDialogHost();

// Held while a dialog or message box is up: when it has gone, the window that was active before
// it is active again with the focus where it was, whichever window the desktop chose meanwhile.
class DialogFocusReturn {
public:
    DialogFocusReturn();
    ~DialogFocusReturn();
    DialogFocusReturn(const DialogFocusReturn&) = delete;
    DialogFocusReturn& operator=(const DialogFocusReturn&) = delete;

private:
    QPointer<QWidget> window_, focus_;
};

// A filter "description|mask|description|mask...": its entries in order; a description without a
// mask is dropped.
struct FilterEntry {
    QString description, mask;
};
QList<FilterEntry> SplitFilter(const QString& filter);

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* owner) : TComponent(owner) { }
    QString ClassName() const override { return QStringLiteral("TOpenDialog"); }
    const QString& Title() const { return title_; }
    void SetTitle(const QString& t) { title_ = t; }
    const QString& Filter() const { return filter_; }
    // "description|mask|description|mask..."
    void SetFilter(const QString& f) { filter_ = f; }
    const QString& DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const QString& e) { defaultExt_ = e; }
    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& f) { fileName_ = f; }
    int FilterIndex() const { return filterIndex_; }
    void SetFilterIndex(int i) { filterIndex_ = i; }
    // Shows the dialog; on confirmation FileName is the full path, with DefaultExt appended to a
    // name typed without an extension. Cancelling changes nothing.
    bool Execute();

protected:
    virtual bool IsSave() const { return false; }

private:
    QString title_, filter_, defaultExt_, fileName_;
    int filterIndex_ = 1;
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner) { }
    QString ClassName() const override { return QStringLiteral("TSaveDialog"); }

protected:
    bool IsSave() const override { return true; }
};
