// Print Setup, Page Setup and the Font Changer; the commands without a printer.
#include "PrintFixture.h"
#include "vcl/Printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <map>

namespace {

// The margins a page-setup dialog opened with, in hundredths of a millimetre or thousandths of an inch.
int DialogValue(const ScriptedDialogHost::PrinterDialogShown& shown, double value)
{
    // Rounding to the nearest integer absorbs floating error in the dialog value. A 25 mm margin
    // gives 2500, and a 2.5 in margin also gives 2500, so later checks can expect 2500 in either
    // measurement system.
    return int(std::lround(value * (shown.units == QPageLayout::Inch ? 1000 : 100)));
}

// Holds the font properties the tests compare. The defaulted operator== lets EXPECT_EQ compare
// whole states and lets two maps of them be compared with ==.
struct FontState {
    QString name;
    int height;
    TFontStyles style;
    TColor color;
    bool operator==(const FontState&) const = default;
};

FontState StateOf(const TFont& f)
{
    return {f.Name(), f.Height(), f.Style(), f.Color()};
}

// Every font of every window and control, by name.
std::map<QString, FontState> ScreenFonts()
{
    std::map<QString, FontState> out;
    // Each form's own font is keyed by its caption, and each control's font by caption, a dot and
    // the component name. Components that are not controls are skipped, and forms that share a
    // caption write to the same keys.
    for (TForm* form : Application->Forms()) {
        const QString window = form->Caption();
        out[window] = StateOf(*form->Font());
        for (TComponent* c : form->Components())
            if (auto* control = dynamic_cast<TControl*>(c))
                out[window + u'.' + c->Name()] = StateOf(*control->Font());
    }
    return out;
}

}  // namespace

// Prints one word before and after a Page Setup that is confirmed with a doubled left margin on
// landscape A5. It checks what the dialog showed, what PageSetupDialog1 stores and where the word
// lands.
TEST_F(RavenfoldPrintTest, PageSetupKeepsItsMarginsAndMovesNoText)
{
    Form1->Memo1->SetText(QStringLiteral("X"));
    const QList<PdfWord> before = PdfWords(Print().spoolFile);
    ASSERT_EQ(before.size(), 1);

    dialogs.AcceptPageSetup([](print::PageSetupChoice& c) {
        c.margins = QMarginsF(c.margins.left() * 2, 0.5, 0.25, 1);
        c.paper = QPageSize(QPageSize::A5);
        c.orientation = QPageLayout::Landscape;
    });
    Form1->PageSetup1->Click();
    // Entry 0 is the dialog recorded by the first Print, so the Page Setup opened here is entry 1.
    ASSERT_EQ(dialogs.printerDialogs.size(), 2u);
    const auto first = dialogs.printerDialogs[1];
    EXPECT_EQ(first.kind, QStringLiteral("page setup"));
    const bool metric = QLocale::system().measurementSystem() == QLocale::MetricSystem;
    EXPECT_EQ(first.units, metric ? QPageLayout::Millimeter : QPageLayout::Inch) << "the user's measurement system";
    // The dialog opened with 2500 at left and bottom. The edit doubles the left margin, so 5000 is
    // stored; the other three margins are given in the dialog's units and converted through
    // DialogValue.
    EXPECT_EQ(DialogValue(first, first.margins.left()), 2500);
    EXPECT_EQ(DialogValue(first, first.margins.bottom()), 2500);
    EXPECT_EQ(Form1->PageSetupDialog1->MarginLeft(), 5000);
    EXPECT_EQ(Form1->PageSetupDialog1->MarginTop(), DialogValue(first, 0.5));
    EXPECT_EQ(Form1->PageSetupDialog1->MarginRight(), DialogValue(first, 0.25));
    EXPECT_EQ(Form1->PageSetupDialog1->MarginBottom(), DialogValue(first, 1));
    const QSizeF a5 = QPageSize(QPageSize::A5).size(metric ? QPageSize::Millimeter : QPageSize::Inch);
    // Landscape swaps the sides, so the stored width is A5's height in the dialog's units.
    EXPECT_EQ(Form1->PageSetupDialog1->PageWidth(), DialogValue(first, a5.height())) << "landscape A5";
    EXPECT_EQ(Form1->PageSetupDialog1->PageHeight(), DialogValue(first, a5.width()));

    const CupsJob job = Print();
    // A landscape A5 sheet is about 595 by 420 PDF points.
    EXPECT_NEAR(PdfPageSize(job.spoolFile, 1).width(), 595, 1);
    EXPECT_NEAR(PdfPageSize(job.spoolFile, 1).height(), 420, 1);
    const QList<PdfWord> after = PdfWords(job.spoolFile);
    ASSERT_EQ(after.size(), 1);
    EXPECT_NEAR(after[0].box.left(), before[0].box.left(), 0.01) << "the margins move no text";
    EXPECT_NEAR(after[0].box.top(), before[0].box.top(), 0.01);

    // The next opening starts with the confirmed margins; cancelling keeps them.
    dialogs.CancelPageSetup();
    Form1->PageSetup1->Click();
    const auto again = dialogs.printerDialogs.back();
    // The reopened dialog shows the 5000 confirmed earlier, and the cancel leaves MarginLeft at
    // 5000.
    EXPECT_EQ(DialogValue(again, again.margins.left()), 5000);
    EXPECT_EQ(DialogValue(again, again.margins.top()), DialogValue(first, 0.5));
    EXPECT_EQ(Form1->PageSetupDialog1->MarginLeft(), 5000);
    EXPECT_EQ(errors.Texts(), QStringList());
}

TEST_F(RavenfoldPrintTest, PrinterChosenInASetupDialogTakesTheNextPrint)
{
    struct Case {
        const char* name;
        // Pointer to the TForm1 menu-item member to click; page picks the page-setup script rather
        // than the printer-setup one.
        TMenuItem* TForm1::*item;
        bool page;
    };
    const Case cases[] = {
        {"Print Setup in the context menu", &TForm1::PrintSetup1, false},
        {"Print Setup in the menu bar", &TForm1::PrintSetup2, false},
        {"Page Setup", &TForm1::PageSetup1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts back on the fixture's queue, and a fresh temporary queue is the printer
        // chosen in the dialog.
        UsePrinter(queue->Name());
        CupsTempQueue other;
        ASSERT_TRUE(other.Ok());
        // Takes auto& so that one lambda can be queued for both AcceptPageSetup and
        // AcceptPrinterSetup.
        const auto choose = [&other](auto& choice) {
            choice.printerName = other.Name();
            choice.orientation = QPageLayout::Landscape;
        };
        // Cancelled first: nothing changes.
        if (c.page) {
            // The cancel is queued before the accept, so the first click below meets the cancel
            // and the second meets the accept.
            dialogs.CancelPageSetup();
            dialogs.AcceptPageSetup(choose);
        } else {
            dialogs.CancelPrinterSetup();
            dialogs.AcceptPrinterSetup(choose);
        }
        (Form1->*c.item)->Click();
        // After the cancelled dialog, the print::Printer singleton still names the fixture's
        // queue.
        EXPECT_EQ(print::Printer::Instance().PrinterName(), queue->Name());
        (Form1->*c.item)->Click();

        Form1->Memo1->SetText(QStringLiteral("elsewhere"));
        dialogs.AcceptPrint();
        // Capture runs the click and returns the job that reached the other queue; the test treats
        // a zero id as no job arriving there.
        const CupsJob job = other.Capture([] { Form1->Print1->Click(); });
        ASSERT_NE(job.id, 0) << "the next print goes to the printer chosen";
        EXPECT_EQ(dialogs.printerDialogs.back().current.printerName, other.Name()) << "the print dialog opens on it";
        // 842 points is the long side of an A4 sheet, so this width means the page came out
        // landscape.
        EXPECT_NEAR(PdfPageSize(job.spoolFile, 1).width(), 842, 1) << "in its orientation";
        EXPECT_EQ(PrintedLines(job.spoolFile), QStringList{"elsewhere"});
        EXPECT_EQ(errors.Texts(), QStringList());
    }
}

TEST_F(RavenfoldPrintTest, FontChangerKeepsTheChoiceInItsOwnFontOnly)
{
    // Taken before any dialog opens, so the end of the test can show that no window or control
    // font changed.
    const std::map<QString, FontState> screen = ScreenFonts();
    // The font FontDialog1 is expected to hold before any choice; the first opening must show
    // exactly this.
    const FontState start{QStringLiteral("MS Sans Serif"), -11, 0, clWindowText};

    dialogs.CancelFont();
    Form1->BitBtn1->Click();
    // This accept serves the second click, which falls between two cancelled openings and gives
    // three recorded openings in all.
    dialogs.AcceptFont([](TFont& f) {
        f.SetName(QStringLiteral("DejaVu Serif"));
        f.SetHeight(-19);
        f.SetStyle(fsBold | fsUnderline);
        f.SetColor(clMaroon);
    });
    Form1->BitBtn1->Click();
    dialogs.CancelFont();
    Form1->BitBtn1->Click();

    ASSERT_EQ(dialogs.fontDialogs.size(), 3u);
    // Rebuilds a FontState from the i-th recorded opening so it can be compared with start and
    // chosen.
    const auto shown = [&](size_t i) {
        const auto& s = dialogs.fontDialogs[i];
        return FontState{s.name, s.height, s.style, s.color};
    };
    const FontState chosen{QStringLiteral("DejaVu Serif"), -19, fsBold | fsUnderline, clMaroon};
    EXPECT_EQ(shown(0), start);
    EXPECT_EQ(shown(1), start) << "cancelling changes nothing";
    // The third opening follows the accept, so it shows the chosen font. FontDialog1 keeps that
    // font although the third opening is cancelled.
    EXPECT_EQ(shown(2), chosen) << "the next opening starts with the chosen font";
    EXPECT_EQ(StateOf(*Form1->FontDialog1->Font()), chosen);
    EXPECT_TRUE(ScreenFonts() == screen) << "nothing on the screen takes it over";
    EXPECT_EQ(errors.Texts(), QStringList());
    // The Font Changer opens no printer dialog.
    EXPECT_TRUE(dialogs.printerDialogs.empty());
}

// Qt's own font dialog as the production dialog host shows it.
TEST(ProductionFontDialog, StartsWithTheFontAndKeepsWhatWasChosen)
{
    // A QApplication must exist before ExecuteFont can show a modal QFontDialog.
    EnsureQApplication();
    InstallFontSubstitutes();
    struct Case {
        const char* name;
        TFont start;
        std::function<void(QFontDialog&, QComboBox&)> user;  // then confirms
        bool confirm;
        FontState shown;  // point size in `height`
        QString colourShown;
        FontState result;
    };
    // What a click in the dialog's lists gives.
    const auto picked = [](const char* family, const char* style, int points) {
        QFont f(QString::fromLatin1(family), points);
        f.setStyleName(QString::fromLatin1(style));
        return f;
    };
    // The expected sizes match a 96-pixel-per-inch conversion. A height of -16 shows as 16×72/96 =
    // 12 points, and -11 shows as 8.25, which rounds to 8. A chosen 14 points returns
    // -round(14×96/72) = -19, and 20 points returns -27. The shown colour stays clNone because
    // only bold and italic are read from the dialog's font. A Book style counts as regular, giving
    // style 0.
    const Case cases[] = {
        {"face, size, style and colour changed",
         TFont(QStringLiteral("DejaVu Serif"), -16, fsBold, clRed),
         [=](QFontDialog& d, QComboBox& colours) {
             // Oblique comes back as fsItalic, and underline and strike-out come back as styles.
             // The Navy entry in the colour box replaces clRed.
             QFont f = picked("DejaVu Sans Mono", "Oblique", 14);
             f.setUnderline(true);
             f.setStrikeOut(true);
             d.setCurrentFont(f);
             colours.setCurrentIndex(colours.findText(QStringLiteral("Navy")));
         },
         true,
         {QStringLiteral("DejaVu Serif"), 12, fsBold, clNone},
         QStringLiteral("Red"),
         {QStringLiteral("DejaVu Sans Mono"), -19, fsItalic | fsUnderline | fsStrikeOut, clNavy}},
        {"a regular face whose plain style is not called regular",
         TFont(QStringLiteral("DejaVu Sans"), -11, 0, clSkyBlue),
         [=](QFontDialog& d, QComboBox&) { d.setCurrentFont(picked("DejaVu Sans", "Book", 20)); },
         true,
         {QStringLiteral("DejaVu Sans"), 8, 0, clNone},
         QStringLiteral("Custom"),
         {QStringLiteral("DejaVu Sans"), -27, 0, clSkyBlue}},
        {"a classic face and a system colour confirmed as they were",
         TFont(QStringLiteral("MS Sans Serif"), -11, 0, clWindowText),
         [](QFontDialog&, QComboBox&) {},
         true,
         {QStringLiteral("Liberation Sans"), 8, 0, clNone},
         QStringLiteral("Black"),
         {QStringLiteral("MS Sans Serif"), -11, 0, clWindowText}},
        {"cancelled",
         TFont(QStringLiteral("DejaVu Sans"), -11, fsItalic, clGreen),
         [=](QFontDialog& d, QComboBox& colours) {
             // Edits made before a reject must not reach the result, which keeps the start font
             // and clGreen.
             d.setCurrentFont(picked("DejaVu Serif", "Book", 20));
             colours.setCurrentIndex(0);
         },
         false,
         {QStringLiteral("DejaVu Sans"), 8, fsItalic, clNone},
         QStringLiteral("Green"),
         {QStringLiteral("DejaVu Sans"), -11, fsItalic, clGreen}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontState shown{};
        QString colourShown;
        bool colourAmongEffects = false;
        QTimer poll;
        // ExecuteFont runs the dialog modally, so a 10 ms timer polls for the active modal
        // QFontDialog. Once it finds the dialog, it stops, records what the dialog shows, plays
        // the user's part and closes the dialog.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            // The colour box is found by its object name. Without it, the dialog is rejected so
            // that ExecuteFont still returns.
            auto* colours = dialog->findChild<QComboBox*>(QStringLiteral("colour"));
            if (!colours) {
                ADD_FAILURE() << "no colour choice";
                dialog->reject();
                return;
            }
            const QFont f = dialog->currentFont();
            shown = {f.family(), f.pointSize(), TFontStyles((f.bold() ? fsBold : 0) | (f.italic() ? fsItalic : 0)),
                     clNone};
            colourShown = colours->currentText();
            // The first check box found is taken as strike-out, and the colour box must lie inside
            // that box's parent widget.
            const QCheckBox* strikeOut = dialog->findChildren<QCheckBox*>().value(0);
            colourAmongEffects = strikeOut && strikeOut->parentWidget()->isAncestorOf(colours);
            c.user(*dialog, *colours);
            c.confirm ? dialog->accept() : dialog->reject();
        });
        poll.start(10);
        // chosen starts as a copy of the start font, so the cancelled case can expect it to equal
        // start.
        TFont chosen(c.start);
        const bool confirmed = ProductionDialogHost()->ExecuteFont(c.start, chosen);
        EXPECT_EQ(confirmed, c.confirm);
        EXPECT_EQ(shown.name, c.shown.name);
        EXPECT_EQ(shown.height, c.shown.height);
        EXPECT_EQ(shown.style, c.shown.style);
        EXPECT_EQ(colourShown, c.colourShown);
        EXPECT_TRUE(colourAmongEffects) << "beside strike-out and underline";
        EXPECT_EQ(StateOf(chosen), c.result);
    }
}

// libcups reads CUPS_SERVER once per process: the commands run in a child with a dead server address.
TEST(RavenfoldNoPrinter, EveryPrintingCommandSaysThereIsNoDefaultPrinter)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("127.0.0.1:1"));
    // The pattern selects only the child fixture's test. Its DISABLED_ prefix keeps it out of an
    // ordinary run of this binary, and the child's output is printed if it fails.
    const ChildRun child = RunChildTest(QStringLiteral("RavenfoldNoPrinterChild.*"), env);
    EXPECT_TRUE(child.Passed()) << child.output.toStdString();
}

class RavenfoldNoPrinterChild : public RavenfoldTest { };

TEST_F(RavenfoldNoPrinterChild, DISABLED_Commands)
{
    // Each printing command is labelled for SCOPED_TRACE. The Font Changer is expected to fail in
    // the same way as the printing commands.
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Print1", [] { Form1->Print1->Click(); }},           {"Print2", [] { Form1->Print2->Click(); }},
        {"PrintSetup1", [] { Form1->PrintSetup1->Click(); }}, {"PrintSetup2", [] { Form1->PrintSetup2->Click(); }},
        {"PageSetup1", [] { Form1->PageSetup1->Click(); }},   {"Font Changer", [] { Form1->BitBtn1->Click(); }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        // Cleared for each command, so every command is checked for exactly one message of its
        // own.
        errors.shown.clear();
        command();
        EXPECT_EQ(errors.Texts(), QStringList{"There is no default printer currently selected."});
    }
    // Any dialog shown would have failed as unexpected.
    EXPECT_TRUE(dialogs.printerDialogs.empty());
    EXPECT_TRUE(dialogs.fontDialogs.empty());
}

// The page-setup units follow the user's measurement system, read from the environment at start.
TEST(RavenfoldPageSetupUnits, FollowTheMeasurementSystem)
{
    // The child uses the CUPS print fixture, so without a scheduler there is nothing to run.
    if (const QString why = CupsNoSchedulerReason(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    struct Case {
        const char* locale;
        const char* shown;
    };
    // The German and French locales are metric and show 25 mm, while US English shows 2.5 in; both
    // store 2500.
    const Case cases[] = {{"de_DE.UTF-8", "mm 25"}, {"en_US.UTF-8", "in 2.5"}, {"fr_FR.UTF-8", "mm 25"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        QProcessEnvironment env;
        env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(c.locale));
        // Each locale needs a fresh process because the units are read at start.
        const ChildRun child = RunChildTest(QStringLiteral("RavenfoldPageSetupUnitsChild.*"), env);
        EXPECT_TRUE(child.Passed()) << child.output.toStdString();
        // Reads back the line the child printed with printf.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("margins shown: (.*)\n")).match(child.output);
        EXPECT_EQ(m.captured(1), QString::fromLatin1(c.shown));
    }
}

class RavenfoldPageSetupUnitsChild : public RavenfoldPrintTest { };

TEST_F(RavenfoldPageSetupUnitsChild, DISABLED_Shows)
{
    dialogs.AcceptPageSetup();
    Form1->PageSetup1->Click();
    ASSERT_EQ(dialogs.printerDialogs.size(), 1u);
    const auto& shown = dialogs.printerDialogs[0];
    // %g prints 25 or 2.5 with no trailing zeros, which matches the strings the parent test
    // expects.
    std::printf("margins shown: %s %g\n", shown.units == QPageLayout::Inch ? "in" : "mm", shown.margins.left());
    EXPECT_EQ(Form1->PageSetupDialog1->MarginLeft(), 2500) << "confirmed unchanged, back in the same units";
}
