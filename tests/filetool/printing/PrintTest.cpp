// Corvello's Print and Printer Setup against the real CUPS scheduler: each test prints to a raw
// queue of its own, chosen in the print dialog's answer.
#include "../CorvelloFixture.h"
#include "support/CupsPrintTest.h"
#include "vcl/Printers.h"

namespace {

class CorvelloPrintTest : public CupsPrintTest<CorvelloTest> {
protected:
    CupsJob Print(const std::function<void()>& command = [] { Form7->Print1->Click(); }) { return PrintWith(command); }

    void Load(const QByteArray& rtf)
    {
        Write(QStringLiteral("c/start/print.rtf"), rtf);
        dialogs.Accept(Path(QStringLiteral("c/start/print.rtf")));
        Form7->N3->Click();
    }

    static QStringList ShownLines() { return CupsPrintTest::ShownLines(Form7->RichEdit1->Lines()); }
};

QString NumberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(QStringLiteral("\r\n"));
}

}  // namespace

TEST_F(CorvelloPrintTest, CancelledPrintDialogStartsNoJob)
{
    Form7->RichEdit1->SetText(QStringLiteral("kept"));
    const int before = CupsLastJobId(queue->Name());
    dialogs.CancelPrint();
    Form7->Print1->Click();
    EXPECT_EQ(dialogs.printerDialogs.size(), 1u);
    EXPECT_FALSE(print::Printer::Instance().Printing());
    EXPECT_EQ(CupsLastJobId(queue->Name()), before);
    EXPECT_EQ(errors.Texts(), QStringList());
}

TEST_F(CorvelloPrintTest, PrintsTheLinesAsTheAreaShowsThem)
{
    struct Case {
        const char* name;
        QString text;
        int shownLines;
    };
    const Case cases[] = {
        {"an empty area", QString(), 0},
        {"a text ending with a line break", QStringLiteral("first\r\nsecond\r\n"), 2},
        {"a paragraph shown over three lines",
         QStringLiteral("The browser on the right lists the drives, the folders and the files of the "
                        "chosen type, and a double click loads one."),
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form7->RichEdit1->SetText(c.text);
        ASSERT_EQ(ShownLines().size(), c.shownLines);
        const CupsJob job = Print();
        EXPECT_EQ(job.name, QString());
        EXPECT_EQ(PdfPageCount(job.spoolFile), 1);
        EXPECT_EQ(PrintedLines(job.spoolFile), ShownLines());
    }
}

TEST_F(CorvelloPrintTest, FormattedTextPrintsInTheAreasOneFont)
{
    // Bold, red and large characters, and a run of tiny ones that the area shows on long lines.
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}{\\colortbl;\\red255\\green0\\blue0;}"
                     "\\f0 {\\b Bold} {\\cf1 Red} {\\fs48 Big}\\par \\fs4 ";
    for (int i = 0; i < 40; ++i)
        rtf += "0123456789";
    rtf += "}";
    Load(rtf);
    const QStringList shown = ShownLines();
    ASSERT_GE(shown.size(), 2);
    Form7->SpeedButton4->Click();  // "M": yellow text
    const CupsJob job = Print();
    EXPECT_EQ(PdfFonts(job.spoolFile), QStringList{"LiberationSans"}) << "one font, neither bold nor the file's face";
    const QStringList printed = PrintedLines(job.spoolFile);
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_EQ(printed[0], shown[0]);
    EXPECT_GT(printed.size(), shown.size()) << "a shown line wider than the page goes on over the next printed lines";
    EXPECT_EQ(printed.mid(1).join(QString()), shown.mid(1).join(QString())) << "wrapped by characters";
    const QColor ink = InkColour(job.spoolFile);
    EXPECT_NEAR(ink.red(), 255, 10) << "in the area's colour, not the file's red";
    EXPECT_NEAR(ink.green(), 255, 10);
    EXPECT_NEAR(ink.blue(), 0, 10);
}

TEST_F(CorvelloPrintTest, PrintsInTheSchemesFontColour)
{
    struct Case {
        const char* name;
        TSpeedButton* TForm7::*scheme;  // nullptr: as started
        QColor ink;
    };
    const Case cases[] = {
        {"as started", nullptr, QColor(0, 0, 0)},
        {"M", &TForm7::SpeedButton4, QColor(255, 255, 0)},
        {"G", &TForm7::SpeedButton3, QColor(0, 0, 128)},
        {"B", &TForm7::SpeedButton2, QColor(0, 0, 0)},
        {"D: the default colour prints as the printer's default, black", &TForm7::SpeedButton1, QColor(0, 0, 0)},
    };
    Form7->RichEdit1->SetText(QStringLiteral("MWMW WMWM"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.scheme)
            (Form7->*c.scheme)->Click();
        const CupsJob job = Print();
        ASSERT_EQ(PdfWords(job.spoolFile).size(), 2);
        const QColor ink = InkColour(job.spoolFile);
        EXPECT_NEAR(ink.red(), c.ink.red(), 10);
        EXPECT_NEAR(ink.green(), c.ink.green(), 10);
        EXPECT_NEAR(ink.blue(), c.ink.blue(), 10);
    }
}

TEST_F(CorvelloPrintTest, PrinterSetupChoosesThePrinterOfTheNextPrint)
{
    CupsTempQueue other;
    ASSERT_TRUE(other.Ok());
    const auto choose = [&other](print::PrinterSetupChoice& c) {
        c.printerName = other.Name();
        c.paper = QPageSize(QPageSize::A5);
    };
    dialogs.CancelPrinterSetup();
    dialogs.AcceptPrinterSetup(choose);
    Form7->PrinterSetup1->Click();
    EXPECT_EQ(print::Printer::Instance().PrinterName(), queue->Name()) << "cancelled: nothing changes";
    Form7->PrinterSetup1->Click();

    Form7->RichEdit1->SetText(QStringLiteral("moved"));
    dialogs.AcceptPrint();
    const CupsJob job = other.Capture([] { Form7->Print1->Click(); });
    ASSERT_NE(job.id, 0);
    EXPECT_EQ(dialogs.printerDialogs.back().current.printerName, other.Name()) << "the print dialog opens on it";
    EXPECT_NEAR(PdfPageSize(job.spoolFile, 1).height(), 595, 1) << "on its paper";
    EXPECT_EQ(PrintedLines(job.spoolFile), QStringList{"moved"});
    EXPECT_EQ(errors.Texts(), QStringList());
}

TEST_F(CorvelloPrintTest, CommandBetweenPagesGetsPrintingInProgress)
{
    struct Case {
        const char* name;
        TMenuItem* TForm7::*item;
        std::function<void(ScriptedDialogHost&)> answer;
    };
    const Case cases[] = {
        {"a second print", &TForm7::Print1, [](ScriptedDialogHost& d) { d.AcceptPrint(); }},
        {"printer setup", &TForm7::PrinterSetup1,
         [](ScriptedDialogHost& d) {
             d.AcceptPrinterSetup([](print::PrinterSetupChoice& c) { c.orientation = QPageLayout::Landscape; });
         }},
    };
    Form7->RichEdit1->SetText(NumberedLines(150));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.shown.clear();
        QObject context;
        bool ranInJob = false;
        QMetaObject::invokeMethod(
            &context,
            [&] {
                ranInJob = Printer()->Printing();
                c.answer(dialogs);
                (Form7->*c.item)->Click();
            },
            Qt::QueuedConnection);
        dialogs.AcceptPrint([name = queue->Name()](print::PrintChoice& p) { p.printerName = name; });
        const CupsJob job = queue->Capture([] { Form7->Print1->Click(); });
        EXPECT_TRUE(ranInJob);
        EXPECT_EQ(errors.Texts(), QStringList{"Printing in progress."});
        EXPECT_EQ(CupsLastJobId(queue->Name()), job.id) << "no second job";
        EXPECT_EQ(PrintedLines(job.spoolFile), ShownLines()) << "the running job goes on";
        EXPECT_EQ(print::Printer::Instance().Settings().orientation, QPageLayout::Portrait);
        EXPECT_TRUE(dialogs.Exhausted());
    }
}

TEST_F(CorvelloPrintTest, DeletedDestinationIsNotValid)
{
    CupsTempQueue doomed;
    ASSERT_TRUE(doomed.Ok());
    UsePrinter(doomed.Name());
    doomed.Remove();
    Form7->RichEdit1->SetText(QStringLiteral("nowhere"));
    dialogs.AcceptPrint();
    Form7->Print1->Click();
    EXPECT_EQ(errors.Texts(), QStringList{"Printer selected is not valid."});
    EXPECT_FALSE(Printer()->Printing());
}

TEST_F(CorvelloPrintTest, DestinationThatRejectsJobsIsNotValidAndPrintsOnceItAcceptsThem)
{
    Form7->RichEdit1->SetText(QStringLiteral("held back"));
    ASSERT_TRUE(queue->SetAccepting(false));
    dialogs.AcceptPrint([name = queue->Name()](print::PrintChoice& c) { c.printerName = name; });
    Form7->Print1->Click();
    EXPECT_EQ(errors.Texts(), QStringList{"Printer selected is not valid."});
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_EQ(CupsLastJobId(queue->Name()), 0) << "no job";

    errors.shown.clear();
    ASSERT_TRUE(queue->SetAccepting(true));
    EXPECT_EQ(PrintedLines(Print().spoolFile), QStringList{"held back"});
}

TEST_F(CorvelloPrintTest, CtrlPInTheAreaPrintsIt)
{
    Form7->RichEdit1->SetText(QStringLiteral("by key"));
    Form7->RichEdit1->SetFocus();
    const CupsJob job = Print([] { QTest::keyClick(Form7->RichEdit1->Editor(), Qt::Key_P, Qt::ControlModifier); });
    EXPECT_EQ(PrintedLines(job.spoolFile), QStringList{"by key"});
    EXPECT_EQ(Form7->RichEdit1->PlainText(), QStringLiteral("by key")) << "the key is not typed into the area";
}

// libcups reads CUPS_SERVER once per process: the commands run in a child with a dead server address.
TEST(CorvelloNoPrinter, PrintAndPrinterSetupSayThereIsNoDefaultPrinter)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("127.0.0.1:1"));
    const ChildRun child = RunChildTest(QStringLiteral("CorvelloNoPrinterChild.*"), env);
    EXPECT_TRUE(child.Passed()) << child.output.toStdString();
}

class CorvelloNoPrinterChild : public CorvelloTest { };

TEST_F(CorvelloNoPrinterChild, DISABLED_Commands)
{
    for (TMenuItem* item : {Form7->Print1, Form7->PrinterSetup1}) {
        SCOPED_TRACE(item->Name().toStdString());
        errors.shown.clear();
        item->Click();
        EXPECT_EQ(errors.Texts(), QStringList{"There is no default printer currently selected."});
    }
    EXPECT_TRUE(dialogs.printerDialogs.empty()) << "no dialog shown";
}
