#pragma once
// The print, printer-setup, page-setup and font dialogs.
#include "vcl/Classes.h"
#include "vcl/Graphics.h"

enum TPrintDialogOption { poPageNums = 1, poSelection = 2, poPrintToFile = 4, poDisablePrintToFile = 8 };

class TPrintDialog : public TComponent {
public:
    explicit TPrintDialog(TComponent* owner) : TComponent(owner) {}
    QString ClassName() const override { return QStringLiteral("TPrintDialog"); }
    unsigned Options() const { return options_; }
    void SetOptions(unsigned o) { options_ = o; }
    bool Collate() const { return collate_; }
    void SetCollate(bool v) { collate_ = v; }
    int Copies() const { return copies_; }
    bool Execute();

private:
    unsigned options_ = 0;
    bool collate_ = false;
    int copies_ = 1;
};

class TPrinterSetupDialog : public TComponent {
public:
    explicit TPrinterSetupDialog(TComponent* owner) : TComponent(owner) {}
    QString ClassName() const override { return QStringLiteral("TPrinterSetupDialog"); }
    bool Execute();
};

class TPageSetupDialog : public TComponent {
public:
    explicit TPageSetupDialog(TComponent* owner) : TComponent(owner) {}
    QString ClassName() const override { return QStringLiteral("TPageSetupDialog"); }
    void SetMargins(int left, int top, int right, int bottom) { left_ = left; top_ = top; right_ = right; bottom_ = bottom; }
    void SetMinMargins(int left, int top, int right, int bottom) { minLeft_ = left; minTop_ = top; minRight_ = right; minBottom_ = bottom; }
    void SetPageSize(int width, int height) { pageWidth_ = width; pageHeight_ = height; }
    int MarginLeft() const { return left_; }
    int MarginTop() const { return top_; }
    int MarginRight() const { return right_; }
    int MarginBottom() const { return bottom_; }
    int PageWidth() const { return pageWidth_; }
    int PageHeight() const { return pageHeight_; }
    bool Execute();

private:
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    int minLeft_ = 0, minTop_ = 0, minRight_ = 0, minBottom_ = 0;
    int pageWidth_ = 0, pageHeight_ = 0;
};

enum TFontDialogDevice { fdScreen, fdPrinter, fdBoth };

class TFontDialog : public TComponent {
public:
    explicit TFontDialog(TComponent* owner) : TComponent(owner) {}
    QString ClassName() const override { return QStringLiteral("TFontDialog"); }
    TFont* Font() { return &font_; }
    void SetDevice(TFontDialogDevice d) { device_ = d; }
    TFontDialogDevice Device() const { return device_; }
    bool Execute();

private:
    TFont font_;
    TFontDialogDevice device_ = fdScreen;
};
