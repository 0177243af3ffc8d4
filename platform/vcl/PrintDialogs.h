#pragma once
// The print, printer-setup, page-setup and font dialogs. The first three open on the printer
// object's current printer, made on the system's default destination at first use (EPrinter
// "There is no default printer currently selected" before any dialog shows when there is none);
// confirming one makes its choices current (EPrinter "Printing in progress" during a job).
#include "vcl/Classes.h"
#include "vcl/Graphics.h"

class QWidget;

enum TPrintDialogOption { poPageNums = 1, poSelection = 2, poPrintToFile = 4, poDisablePrintToFile = 8 };

class TPrintDialog : public TComponent {
public:
    explicit TPrintDialog(TComponent* owner) : TComponent(owner) { }
    QString ClassName() const override { return QStringLiteral("TPrintDialog"); }
    unsigned Options() const { return options_; }
    void SetOptions(unsigned o) { options_ = o; }
    bool Collate() const { return collate_; }
    void SetCollate(bool v) { collate_ = v; }
    int Copies() const { return copies_; }
    // The collate box starts with Collate; Collate and Copies keep what was last confirmed.
    bool Execute();

private:
    unsigned options_ = 0;
    bool collate_ = false;
    int copies_ = 1;
};

class TPrinterSetupDialog : public TComponent {
public:
    explicit TPrinterSetupDialog(TComponent* owner) : TComponent(owner) { }
    QString ClassName() const override { return QStringLiteral("TPrinterSetupDialog"); }
    bool Execute();
};

class TPageSetupDialog : public TComponent {
public:
    explicit TPageSetupDialog(TComponent* owner) : TComponent(owner) { }
    QString ClassName() const override { return QStringLiteral("TPageSetupDialog"); }
    void SetMargins(int left, int top, int right, int bottom)
    {
        left_ = left;
        top_ = top;
        right_ = right;
        bottom_ = bottom;
    }
    void SetMinMargins(int left, int top, int right, int bottom)
    {
        minLeft_ = left;
        minTop_ = top;
        minRight_ = right;
        minBottom_ = bottom;
    }
    void SetPageSize(int width, int height)
    {
        pageWidth_ = width;
        pageHeight_ = height;
    }
    int MarginLeft() const { return left_; }
    int MarginTop() const { return top_; }
    int MarginRight() const { return right_; }
    int MarginBottom() const { return bottom_; }
    int PageWidth() const { return pageWidth_; }
    int PageHeight() const { return pageHeight_; }
    // In the user's measurement system: hundredths of a millimetre where it is metric, thousandths
    // of an inch otherwise. The dialog starts with the margins; on confirmation they and the page
    // size are the ones chosen. The minimum margins are not passed on: the printer's own apply.
    bool Execute();

private:
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    int minLeft_ = 0, minTop_ = 0, minRight_ = 0, minBottom_ = 0;
    int pageWidth_ = 0, pageHeight_ = 0;
};

enum TFontDialogDevice { fdScreen, fdPrinter, fdBoth };

class TFontDialog : public TComponent {
public:
    explicit TFontDialog(TComponent* owner) : TComponent(owner) { }
    QString ClassName() const override { return QStringLiteral("TFontDialog"); }
    TFont* Font() { return &font_; }
    void SetDevice(TFontDialogDevice d) { device_ = d; }
    TFontDialogDevice Device() const { return device_; }
    // Listing printer fonts asks the printer object first (its EPrinter failures show no dialog).
    // The dialog starts with Font, and a confirmed choice lands there and nowhere else.
    bool Execute();

private:
    TFont font_;
    TFontDialogDevice device_ = fdScreen;
};

// Qt's font dialog (not the desktop's) with a colour choice among its effects: face, size, style,
// strike-out, underline and colour. The colour is taken only when the user changed it.
bool ExecQtFontDialog(const TFont& start, TFont& chosen, QWidget* parent);
