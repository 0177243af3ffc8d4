#pragma once
// A fresh application object per test, with the system's seams answered by doubles.
#include "QtPrinting.h"
#include "RecordingHelpEngine.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/Graphics.h"
#include "vcl/Services.h"

#include <QString>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

// Creates the one QApplication of the test process, in the classic style; the test's environment
// chooses the offscreen platform.
void EnsureQApplication();

class RecordingErrorBox : public ErrorBox {
public:
    struct Shown {
        QString caption, text;
    };
    void Show(const QString& caption, const QString& text) override { shown.push_back({caption, text}); }
    std::vector<Shown> shown;
    QStringList Texts() const;
};

// Answers the file dialogs from a script; every dialog shown is recorded.
//
// The print, printer-setup, page-setup and font dialogs have scripts of their own: an accepted one
// starts from what the dialog opened with, lets the test change it, and is confirmed as the real
// dialog confirms (a print choice is made current on the printer object).
class ScriptedDialogHost : public DialogHost {
public:
    void Accept(const QString& fileName, int filterIndex = 0);
    void Cancel();
    bool ExecuteFile(const FileDialogRequest& request, FileDialogAnswer& answer) override;
    std::vector<FileDialogRequest> requests;
    bool Exhausted() const
    {
        return script_.empty() && print_.empty() && setup_.empty() && page_.empty() && font_.empty();
    }

    void AcceptPrint(std::function<void(print::PrintChoice&)> edit = {}) { print_.push_back(std::move(edit)); }
    void CancelPrint() { print_.push_back(std::nullopt); }
    void AcceptPrinterSetup(std::function<void(print::PrinterSetupChoice&)> edit = {})
    {
        setup_.push_back(std::move(edit));
    }
    void CancelPrinterSetup() { setup_.push_back(std::nullopt); }
    void AcceptPageSetup(std::function<void(print::PageSetupChoice&)> edit = {}) { page_.push_back(std::move(edit)); }
    void CancelPageSetup() { page_.push_back(std::nullopt); }
    void AcceptFont(std::function<void(TFont&)> edit) { font_.push_back(std::move(edit)); }
    void CancelFont() { font_.push_back(std::nullopt); }

    // What a printer dialog opened with.
    struct PrinterDialogShown {
        QString kind;                // "print", "printer setup", "page setup"
        print::PrintChoice current;  // the printer's settings; for "print" with the collate box as shown
        QMarginsF margins;
        QPageLayout::Unit units = QPageLayout::Millimeter;
    };
    std::vector<PrinterDialogShown> printerDialogs;
    struct FontShown {
        QString name;
        int height;
        TFontStyles style;
        TColor color;
    };
    std::vector<FontShown> fontDialogs;

    std::optional<print::PrintChoice> ExecutePrint(print::Printer& printer, bool collate) override;
    std::optional<print::PrinterSetupChoice> ExecutePrinterSetup(print::Printer& printer) override;
    std::optional<print::PageSetupChoice> ExecutePageSetup(print::Printer& printer, const QMarginsF& margins,
                                                           QPageLayout::Unit units) override;
    bool ExecuteFont(const TFont& start, TFont& chosen) override;

private:
    struct Step {
        bool accept;
        QString fileName;
        int filterIndex;
    };
    std::deque<Step> script_;
    template <class Choice>
    using Script = std::deque<std::optional<std::function<void(Choice&)>>>;
    Script<print::PrintChoice> print_;
    Script<print::PrinterSetupChoice> setup_;
    Script<print::PageSetupChoice> page_;
    Script<TFont> font_;
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    RecordingErrorBox errors;
    ScriptedDialogHost dialogs;
    RecordingHelpEngine help;
    std::optional<ScopedServices> doubles;
};

// Records every progress bar step as it is drawn: the bar's range, position and place.
class ProgressWatcher : public QObject {
public:
    struct Step {
        int max, position;
        QRect geometry;
        bool smooth;
    };
    ProgressWatcher();
    ~ProgressWatcher() override;
    bool eventFilter(QObject* target, QEvent* event) override;
    std::vector<Step> steps;
    // The bars that were drawn, one entry per bar.
    int Bars() const;
};

// Every TProgressBar still alive on the form.
int ProgressBarsOn(TWinControl* form);
