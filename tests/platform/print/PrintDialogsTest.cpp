/*
 * Drives the print, printer-setup and page-setup dialogs as a user would. Each test arms a poll
 * timer with AnswerNextDialog before calling the blocking Exec function. The timer finds the modal
 * dialog, reads or sets its named child widgets, and accepts or rejects it. Afterwards the test
 * checks the returned choice and the fixture printer's settings. The `dialogs` table lets the
 * cancel and refusal tests repeat the same steps for all three dialogs.
 */
#include "PrintFixture.h"
#include "print/PrintDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <functional>
#include <stdexcept>

namespace {

// Runs `answer` on the next modal dialog once it shows; a dialog left open is cancelled.
void AnswerNextDialog(std::function<void(QDialog&)> answer)
{
    // The timer has no parent and deletes itself once it has found a dialog. It must be started
    // before the Exec call, because that call does not return until the dialog closes.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The timer is stopped before `answer` runs, so ticks during any event processing inside
        // `answer` cannot answer the same dialog twice.
        poll->stop();
        poll->deleteLater();
        // Child throws when a widget name is missing. Catching the throw here turns it into a test
        // failure, and the reject below still closes the dialog so the Exec call returns instead
        // of hanging.
        try {
            answer(*dialog);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        // A dialog that `answer` left open is rejected, so the Exec call returns an empty
        // optional.
        if (dialog->isVisible())
            dialog->reject();
    });
    poll->start(10);
}

// Throws instead of returning null, so AnswerNextDialog can report the missing widget by name.
template <typename T>
T& Child(QDialog& dialog, const char* name)
{
    T* w = dialog.findChild<T*>(QString::fromLatin1(name));
    if (!w)
        throw std::runtime_error(std::string("the dialog has no ") + name);
    return *w;
}

struct Dialog {
    const char* name;
    std::function<bool(print::Printer&)> run;  // true: confirmed
};

// Each entry runs one dialog on a given printer and reports whether it was confirmed. The
// page-setup entry starts with 25 mm margins.
const Dialog dialogs[] = {
    {"print", [](print::Printer& p) { return print::ExecPrintDialog(p, false).has_value(); }},
    {"printer setup", [](print::Printer& p) { return print::ExecPrinterSetupDialog(p).has_value(); }},
    {"page setup",
     [](print::Printer& p) {
         return print::ExecPageSetupDialog(p, {25, 25, 25, 25}, QPageLayout::Millimeter).has_value();
     }},
};

}  // namespace

class PrintDialogsTest : public PrintTest { };

TEST_F(PrintDialogsTest, PrintDialogOffersAllPagesOnlyWithCollateAsGiven)
{
    for (const bool collate : {false, true}) {
        SCOPED_TRACE(testing::Message() << "collate " << collate);
        // Starts at the opposite of the expected value, so the check fails if the answer never
        // ran.
        bool collateShown = !collate;
        QStringList offered;
        QStringList rangeChoicesOpen;
        AnswerNextDialog([&](QDialog& d) {
            collateShown = Child<QCheckBox>(d, "collate").isChecked();
            QComboBox& printers = Child<QComboBox>(d, "printers");
            for (int i = 0; i < printers.count(); ++i)
                offered << printers.itemText(i);
            // Picking another printer and back must not open the range choices either.
            const int current = printers.currentIndex();
            // Switches to another printer and back to the one first shown.
            printers.setCurrentIndex(current == 0 ? 1 : 0);
            printers.setCurrentIndex(current);
            // A range choice counts as open only when it is both enabled and not hidden.
            for (const char* name : {"printRange", "pagesRadioButton", "printSelection", "printCurrentPage"})
                if (Child<QRadioButton>(d, name).isEnabled() && !Child<QRadioButton>(d, name).isHidden())
                    rangeChoicesOpen << QString::fromLatin1(name);
            Child<QSpinBox>(d, "copies").setValue(3);
            d.accept();
        });
        const std::optional<print::PrintChoice> choice = print::ExecPrintDialog(printer, collate);

        EXPECT_EQ(collateShown, collate);
        EXPECT_TRUE(offered.contains(queue()->Name()));
        EXPECT_FALSE(offered.contains(QStringLiteral("Print to File (PDF)"))) << "no printing to a file";
        EXPECT_EQ(rangeChoicesOpen, QStringList()) << "all pages only";
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->printerName, queue()->Name());
        EXPECT_EQ(choice->copies, 3);
        EXPECT_EQ(choice->collate, collate);
        // The confirmed copies and collate also become the printer object's current settings.
        const print::PrintChoice now = printer.Settings();
        EXPECT_EQ(now.copies, 3);
        EXPECT_EQ(now.collate, collate);
    }
}

TEST_F(PrintDialogsTest, CancelledDialogChangesNothing)
{
    for (const Dialog& dialog : dialogs) {
        SCOPED_TRACE(dialog.name);
        const print::PrintChoice before = printer.Settings();
        // The same changes are tried in every dialog. Widgets are looked up without Child because
        // not every dialog has a landscape button or a copies box.
        AnswerNextDialog([](QDialog& d) {
            if (auto* landscape = d.findChild<QRadioButton*>(QStringLiteral("landscape")))
                landscape->setChecked(true);
            if (auto* copies = d.findChild<QSpinBox*>(QStringLiteral("copies")))
                copies->setValue(5);
            d.reject();
        });
        // A rejected dialog returns no choice, and printer name, orientation and copies must equal
        // the values read before.
        EXPECT_FALSE(dialog.run(printer));
        const print::PrintChoice after = printer.Settings();
        EXPECT_EQ(after.printerName, before.printerName);
        EXPECT_EQ(after.orientation, before.orientation);
        EXPECT_EQ(after.copies, before.copies);
    }
}

TEST_F(PrintDialogsTest, PrinterSetupMakesPrinterPaperAndOrientationCurrent)
{
    CupsTempQueue other;
    ASSERT_TRUE(other.Ok());
    AnswerNextDialog([&](QDialog& d) {
        QComboBox& printers = Child<QComboBox>(d, "printer");
        // The second queue is picked by its name as listed in the dialog.
        printers.setCurrentIndex(printers.findText(other.Name()));
        QComboBox& papers = Child<QComboBox>(d, "paper");
        papers.setCurrentIndex(papers.findText(QStringLiteral("A5")));
        Child<QRadioButton>(d, "landscape").setChecked(true);
        d.accept();
    });
    const std::optional<print::PrinterSetupChoice> choice = print::ExecPrinterSetupDialog(printer);
    ASSERT_TRUE(choice);
    const print::PrintChoice now = printer.Settings();
    EXPECT_EQ(now.printerName, other.Name());
    EXPECT_TRUE(now.paper.isEquivalentTo(QPageSize(QPageSize::A5)));
    EXPECT_EQ(now.orientation, QPageLayout::Landscape);

    const CupsJob job = other.Capture([&] {
        print::TextOutput out(printer);
        out.Open();
        out.Write(u"moved");
        out.Close();
    });
    ASSERT_NE(job.id, 0) << "the next print goes to the chosen printer";
    // A5 is 148 × 210 mm, which is about 420 × 595 points. Lying, the first page of the spooled
    // PDF is therefore 595 wide and 420 high.
    EXPECT_NEAR(PdfPageSize(job.spoolFile, 1).width(), 595, 1);
    EXPECT_NEAR(PdfPageSize(job.spoolFile, 1).height(), 420, 1);
}

TEST_F(PrintDialogsTest, PageSetupStartsWithTheGivenMarginsAndLeavesThePrintersOwn)
{
    // The device's own margins are read before the dialog, so they can be compared after it.
    const QMarginsF printersMargins = printer.Device().pageLayout().margins();
    QMarginsF shown;
    AnswerNextDialog([&](QDialog& d) {
        shown = QMarginsF(Child<QDoubleSpinBox>(d, "marginLeft").value(), Child<QDoubleSpinBox>(d, "marginTop").value(),
                          Child<QDoubleSpinBox>(d, "marginRight").value(),
                          Child<QDoubleSpinBox>(d, "marginBottom").value());
        Child<QDoubleSpinBox>(d, "marginLeft").setValue(30);
        QComboBox& papers = Child<QComboBox>(d, "paper");
        papers.setCurrentIndex(papers.findText(QPageSize(QPageSize::Letter).name()));
        d.accept();
    });
    const std::optional<print::PageSetupChoice> choice =
        print::ExecPageSetupDialog(printer, {25, 25, 25, 25}, QPageLayout::Millimeter);
    // The dialog opens with the margins passed in, not with the device's margins.
    EXPECT_EQ(shown, QMarginsF(25, 25, 25, 25));
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->margins, QMarginsF(30, 25, 25, 25));
    EXPECT_EQ(choice->units, QPageLayout::Millimeter);
    EXPECT_TRUE(printer.Settings().paper.isEquivalentTo(QPageSize(QPageSize::Letter)));
    // The edited margin goes back only in the choice: 30 mm left, the rest as given. The device
    // keeps the margins it had.
    EXPECT_EQ(printer.Device().pageLayout().margins(), printersMargins);
}

TEST_F(PrintDialogsTest, ConfirmingWhileAJobIsOpenIsRefused)
{
    for (const Dialog& dialog : dialogs) {
        SCOPED_TRACE(dialog.name);
        const print::PrintChoice before = printer.Settings();
        // An open job makes confirming any of the dialogs raise EPrinter with SysText::Printing.
        // PrinterError turns that into its message.
        printer.BeginDoc();
        AnswerNextDialog([](QDialog& d) {
            if (auto* landscape = d.findChild<QRadioButton*>(QStringLiteral("landscape")))
                landscape->setChecked(true);
            if (auto* copies = d.findChild<QSpinBox*>(QStringLiteral("copies")))
                copies->setValue(5);
            d.accept();
        });
        EXPECT_EQ(PrinterError([&] { dialog.run(printer); }), SysText::Printing);
        EXPECT_TRUE(printer.Printing()) << "the running job goes on";
        // The job is closed so that the next dialog starts with no job open.
        printer.EndDoc();
        const print::PrintChoice after = printer.Settings();
        EXPECT_EQ(after.orientation, before.orientation);
        EXPECT_EQ(after.copies, before.copies);
    }
}
