#include "PrintFixture.h"

#include <QMetaObject>

#include <functional>

namespace {

print::PrintChoice choiceOn(const QString& printer, QPageSize::PageSizeId paper,
                            QPageLayout::Orientation orientation = QPageLayout::Portrait)
{
    print::PrintChoice c;
    c.printerName = printer;
    c.paper = QPageSize(paper);
    c.orientation = orientation;
    return c;
}

}  // namespace

class PrinterTest : public PrintTest { };

TEST_F(PrinterTest, FirstUseTakesTheDefaultDestination)
{
    print::Printer fresh;
    const QString expected = CupsDefaultDestination();
    if (expected.isEmpty()) {
        EXPECT_EQ(PrinterError([&] { fresh.Refresh(); }), SysText::NoDefaultPrinter);
        return;
    }
    EXPECT_EQ(PrinterError([&] { fresh.Refresh(); }), "(none)");
    const print::PrintChoice s = fresh.Settings();
    EXPECT_EQ(s.printerName, expected);
    EXPECT_EQ(s.copies, 1);
    EXPECT_FALSE(s.collate);
}

TEST_F(PrinterTest, ConfirmedChoicesBecomeCurrent)
{
    print::PrintChoice printChoice = choiceOn(queue()->Name(), QPageSize::A5, QPageLayout::Landscape);
    printChoice.copies = 2;
    printChoice.collate = true;
    printer.ApplyConfirmedPrintSettings(printChoice);
    print::PrintChoice s = printer.Settings();
    EXPECT_EQ(s.printerName, queue()->Name());
    EXPECT_TRUE(s.paper.isEquivalentTo(QPageSize(QPageSize::A5)));
    EXPECT_EQ(s.orientation, QPageLayout::Landscape);
    EXPECT_EQ(s.copies, 2);
    EXPECT_TRUE(s.collate);

    // The setup dialogs choose no copies: those stay.
    printer.ApplyConfirmedPrinterSetup(choiceOn(queue()->Name(), QPageSize::Letter));
    s = printer.Settings();
    EXPECT_TRUE(s.paper.isEquivalentTo(QPageSize(QPageSize::Letter)));
    EXPECT_EQ(s.orientation, QPageLayout::Portrait);
    EXPECT_EQ(s.copies, 2);
    EXPECT_TRUE(s.collate);
}

TEST_F(PrinterTest, CopiesGoToCupsAsOneJobWithTheCopyCount)
{
    struct Case {
        int copies;
        bool collate;
    };
    const Case cases[] = {{3, false}, {3, true}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.copies << " copies, collate " << c.collate);
        print::PrintChoice choice = choiceOn(queue()->Name(), QPageSize::A4);
        choice.copies = c.copies;
        choice.collate = c.collate;
        printer.ApplyConfirmedPrintSettings(choice);
        const CupsJob job = Print(QStringLiteral("copy"));
        EXPECT_EQ(CupsLastJobId(queue()->Name()), job.id) << "one job only";
        EXPECT_EQ(job.state, CupsJobCompleted);
        EXPECT_EQ(job.name, QString()) << "an empty document name";
        EXPECT_EQ(job.copies, c.copies);
        EXPECT_EQ(job.collate, c.collate);
        EXPECT_EQ(PdfPageTexts(job.spoolFile), QStringList{"copy"}) << "the text is sent once";
    }
}

TEST_F(PrinterTest, PageSetupMarginsDoNotMoveTextWhilePaperAndOrientationChangeThePage)
{
    const CupsJob reference = Print(QStringLiteral("X"));
    const QList<PdfWord> before = PdfWords(reference.spoolFile);
    ASSERT_EQ(before.size(), 1);
    EXPECT_NEAR(PdfPageSize(reference.spoolFile, 1).width(), 595, 1);
    EXPECT_NEAR(PdfPageSize(reference.spoolFile, 1).height(), 842, 1);

    struct Case {
        const char* name;
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        QSizeF points;
    };
    const Case cases[] = {
        {"A5 landscape", QPageSize::A5, QPageLayout::Landscape, {595, 420}},
        {"Letter portrait", QPageSize::Letter, QPageLayout::Portrait, {612, 792}},
        {"A4 landscape", QPageSize::A4, QPageLayout::Landscape, {842, 595}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        print::PageSetupChoice setup;
        setup.printerName = queue()->Name();
        setup.paper = QPageSize(c.paper);
        setup.orientation = c.orientation;
        setup.margins = QMarginsF(50, 40, 30, 20);
        setup.units = QPageLayout::Millimeter;
        printer.ApplyConfirmedPageSetup(setup);

        const CupsJob job = Print(QStringLiteral("X"));
        const QSizeF size = PdfPageSize(job.spoolFile, 1);
        EXPECT_NEAR(size.width(), c.points.width(), 1);
        EXPECT_NEAR(size.height(), c.points.height(), 1);
        const QList<PdfWord> after = PdfWords(job.spoolFile);
        ASSERT_EQ(after.size(), 1);
        EXPECT_NEAR(after[0].box.left(), before[0].box.left(), 0.01);
        EXPECT_NEAR(after[0].box.top(), before[0].box.top(), 0.01);
    }
}

TEST_F(PrinterTest, DeletedDestinationIsNotValid)
{
    CupsTempQueue doomed;
    ASSERT_TRUE(doomed.Ok());
    printer.ApplyConfirmedPrinterSetup(choiceOn(doomed.Name(), QPageSize::A4));
    doomed.Remove();
    ASSERT_FALSE(CupsQueueExists(doomed.Name()));

    const std::pair<const char*, std::function<void()>> uses[] = {
        {"Refresh", [&] { printer.Refresh(); }},
        {"BeginDoc", [&] { printer.BeginDoc(); }},
        {"TextOutput::Open", [&] { print::TextOutput(printer).Open(); }},
    };
    for (const auto& [name, use] : uses) {
        SCOPED_TRACE(name);
        EXPECT_EQ(PrinterError(use), SysText::InvalidPrinter);
        EXPECT_FALSE(printer.Printing());
    }

    // Choosing a destination that exists makes printing work again.
    printer.ApplyConfirmedPrinterSetup(choiceOn(queue()->Name(), QPageSize::A4));
    EXPECT_EQ(PdfPageTexts(Print(QStringLiteral("again")).spoolFile), QStringList{"again"});
}

TEST_F(PrinterTest, DestinationThatRejectsJobsIsNotValidUntilItAcceptsThemAgain)
{
    CupsTempQueue shut;
    ASSERT_TRUE(shut.Ok());
    printer.ApplyConfirmedPrinterSetup(choiceOn(shut.Name(), QPageSize::A4));
    ASSERT_TRUE(shut.SetAccepting(false));

    EXPECT_EQ(PrinterError([&] { print::TextOutput(printer).Open(); }), SysText::InvalidPrinter);
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(CupsLastJobId(shut.Name()), 0);
    printer.Refresh();  // the printer is still there: dialogs open on it

    ASSERT_TRUE(shut.SetAccepting(true));
    const CupsJob job = shut.Capture([&] {
        print::TextOutput out(printer);
        out.Open();
        out.Write(u"open again");
        out.Close();
    });
    ASSERT_NE(job.id, 0);
    EXPECT_EQ(PdfPageTexts(job.spoolFile), QStringList{"open again"});
}

TEST_F(PrinterTest, OpenJobRefusesAnotherJobAndEveryConfirmation)
{
    const print::PrintChoice settled = printer.Settings();
    print::PrintChoice other = choiceOn(queue()->Name(), QPageSize::A5, QPageLayout::Landscape);
    other.copies = 4;
    print::PageSetupChoice page;
    static_cast<print::PrinterSetupChoice&>(page) = other;

    const CupsJob job = queue()->Capture([&] {
        print::TextOutput out(printer);
        out.Open();
        out.Write(u"running");
        const std::pair<const char*, std::function<void()>> refused[] = {
            {"BeginDoc", [&] { printer.BeginDoc(); }},
            {"second text output", [&] { print::TextOutput(printer).Open(); }},
            {"print dialog", [&] { printer.ApplyConfirmedPrintSettings(other); }},
            {"printer setup", [&] { printer.ApplyConfirmedPrinterSetup(other); }},
            {"page setup", [&] { printer.ApplyConfirmedPageSetup(page); }},
        };
        for (const auto& [name, use] : refused) {
            SCOPED_TRACE(name);
            EXPECT_EQ(PrinterError(use), SysText::Printing);
            EXPECT_TRUE(printer.Printing());
        }
        out.Write(u" on");
        out.Close();
    });
    EXPECT_FALSE(printer.Printing());
    const print::PrintChoice now = printer.Settings();
    EXPECT_EQ(now.copies, settled.copies);
    EXPECT_TRUE(now.paper.isEquivalentTo(settled.paper));
    EXPECT_EQ(now.orientation, settled.orientation);
    EXPECT_EQ(PdfPageTexts(job.spoolFile), QStringList{"running on"});
}

TEST_F(PrinterTest, SecondJobStartedBetweenPagesIsRefusedAndTheFirstGoesOn)
{
    QString refusal;
    bool ranDuringJob = false;
    const CupsJob job = queue()->Capture([&] {
        print::TextOutput out(printer);
        out.Open();
        out.Write(u"first\r\n");
        // Delivered by the event loop that the page change lets run, as a click would be.
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                ranDuringJob = printer.Printing();
                refusal = PrinterError([&] {
                    print::TextOutput second(printer);
                    second.Open();
                    second.Write(u"intruder");
                });
            },
            Qt::QueuedConnection);
        out.Write(u"\fsecond");
        out.Close();
    });
    EXPECT_TRUE(ranDuringJob);
    EXPECT_EQ(refusal, SysText::Printing);
    EXPECT_EQ(CupsLastJobId(queue()->Name()), job.id) << "one job only";
    EXPECT_EQ(PdfPageTexts(job.spoolFile), QStringList({"first", "second"}));
}

TEST_F(PrinterTest, CupsPdfQueueWritesTheJobToAFile)
{
    const QString pdfQueue = QStringLiteral("suite-pdf");
    ASSERT_TRUE(CupsQueueExists(pdfQueue)) << "no cups-pdf queue suite-pdf: run scripts/services";
    printer.ApplyConfirmedPrinterSetup(choiceOn(pdfQueue, QPageSize::A4));
    const CupsJob job = CupsCapture(pdfQueue, [&] {
        print::TextOutput out(printer);
        out.Open();
        out.WriteLn(u"to a file");
        out.Close();
    });
    ASSERT_NE(job.id, 0);
    EXPECT_EQ(job.state, CupsJobCompleted);
    const QString file = CupsPdfOutputFile(job);
    ASSERT_FALSE(file.isEmpty()) << "cups-pdf wrote no file for job " << job.id;
    EXPECT_EQ(PdfPageCount(file), 1);
}
