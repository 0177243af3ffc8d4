// Print: the write area's lines as it shows them, in its font and colour, through the print dialog.
#include "PrintFixture.h"
#include "vcl/Printers.h"

#include <QApplication>
#include <QTest>

namespace {

QString Repeated(const QString& piece, int times)
{
    QString s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

QString NumberedLines(const QString& prefix, int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << prefix + QString::number(i);
    return lines.join(QStringLiteral("\r\n"));
}

void UserPicks(TColorBox* box, TColor colour)
{
    QComboBox* combo = box->Combo();
    const int index = combo->findData(QVariant::fromValue<uint>(colour));
    ASSERT_GE(index, 0);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

}  // namespace

TEST_F(RavenfoldPrintTest, PrintsTheLinesAsTheAreaShowsThem)
{
    struct Case {
        const char* name;
        QString text;
        int shownLines;  // at least
    };
    const Case cases[] = {
        {"an empty area", QString(), 0},
        {"a text ending with a line end", QStringLiteral("first line\r\nsecond line\r\n"), 2},
        {"a wrapped paragraph",
         QStringLiteral("Rosemary and thyme were gathered at dawn, dried in the loft for a fortnight, then "
                        "ground with salt and kept in a dark jar beside the hearth for the winter soups."),
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form1->Memo1->SetText(c.text);
        ASSERT_GE(ShownLines().size(), c.shownLines);
        const CupsJob job = Print();
        EXPECT_EQ(job.name, QString()) << "a job with an empty name";
        EXPECT_EQ(PdfPageCount(job.spoolFile), 1);
        EXPECT_EQ(PrintedLines(job.spoolFile), ShownLines()) << "broken where the area breaks, nothing added";
    }
}

TEST_F(RavenfoldPrintTest, EmptyLinesInsideTheTextPrintAsEmptyLines)
{
    const auto gap = [this](const QString& text) {
        Form1->Memo1->SetText(text);
        const QList<PdfWord> words = PdfWords(Print().spoolFile);
        return words.size() == 2 ? words[1].box.top() - words[0].box.top() : -1.0;
    };
    const double next = gap(QStringLiteral("above\r\nbelow"));
    const double twoEmpty = gap(QStringLiteral("above\r\n\r\n\r\nbelow"));
    ASSERT_GT(next, 0);
    // An empty line is the font's height, a drawn one 2 device pixels more.
    EXPECT_NEAR(twoEmpty / next, 3.0, 0.1);
}

TEST_F(RavenfoldPrintTest, LineWiderThanThePageWrapsByCharacters)
{
    Form1->Memo1->SetText(Repeated(QStringLiteral("0123456789"), 20));
    const QStringList shown = ShownLines();
    ASSERT_GE(shown.size(), 2);
    const CupsJob job = Print([](print::PrintChoice& c) {
        c.paper = QPageSize(QSizeF(50, 150), QPageSize::Millimeter, QStringLiteral("Narrow"));
    });
    const QStringList printed = PrintedLines(job.spoolFile);
    EXPECT_GT(printed.size(), shown.size()) << "each shown line goes on over the next printed lines";
    EXPECT_EQ(printed.join(QString()), shown.join(QString())) << "no character lost or added";
}

TEST_F(RavenfoldPrintTest, PrintsInTheAreasFontAndColour)
{
    struct Case {
        const char* name;
        TColor picked;  // in the write-area colour box; 0: none
        QColor ink;
    };
    const Case cases[] = {
        {"the starting colour", 0, QColor(255, 255, 255)},
        {"red picked", clRed, QColor(255, 0, 0)},
        {"navy picked", clNavy, QColor(0, 0, 128)},
    };
    Form1->Memo1->SetText(QStringLiteral("MWMW WMWM"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.picked)
            UserPicks(Form1->ColorBox3, c.picked);
        const CupsJob job = Print();
        const QList<PdfWord> words = PdfWords(job.spoolFile);
        ASSERT_EQ(words.size(), 2) << "the text is there, whatever its colour";
        EXPECT_EQ(PdfFonts(job.spoolFile), QStringList{"LiberationSans"}) << "the area's face";
        // 8 points, as the area's 11 pixels are on the screen; Liberation Sans spans 1.15 em.
        EXPECT_NEAR(words[0].box.height() / 8.0, 1.15, 0.08);
        const QColor ink = InkColour(job.spoolFile);
        EXPECT_NEAR(ink.red(), c.ink.red(), 10);
        EXPECT_NEAR(ink.green(), c.ink.green(), 10);
        EXPECT_NEAR(ink.blue(), c.ink.blue(), 10);
    }
}

TEST_F(RavenfoldPrintTest, CopiesGoAsOneJobAndCollateIsRemembered)
{
    Form1->Memo1->SetText(QStringLiteral("copy"));
    const CupsJob job = Print([](print::PrintChoice& c) {
        c.copies = 3;
        c.collate = true;
    });
    EXPECT_EQ(CupsLastJobId(queue->Name()), job.id) << "one job";
    EXPECT_EQ(job.copies, 3);
    EXPECT_TRUE(job.collate);
    EXPECT_EQ(PrintedLines(job.spoolFile), QStringList{"copy"}) << "the text is sent once";
    EXPECT_EQ(Form1->PrintDialog1->Copies(), 3);

    dialogs.CancelPrint();
    Form1->Print1->Click();
    ASSERT_EQ(dialogs.printerDialogs.size(), 2u);
    EXPECT_FALSE(dialogs.printerDialogs[0].current.collate) << "the collate box starts unchecked";
    EXPECT_TRUE(dialogs.printerDialogs[1].current.collate) << "then shows the last confirmed choice";
    EXPECT_EQ(dialogs.printerDialogs[1].current.copies, 3);
    EXPECT_EQ(CupsLastJobId(queue->Name()), job.id) << "cancelled: no job";
}

TEST_F(RavenfoldPrintTest, LineCountIsReadOnceAndEachLineWhenItIsWritten)
{
    constexpr int lines = 150;  // over two pages
    Form1->Memo1->SetText(NumberedLines(QStringLiteral("old "), lines) + QStringLiteral("\r\n"));
    QObject context;
    int changedOnPage = 0;
    // Runs at the first page change, while the job is open, as a user's typing would.
    QMetaObject::invokeMethod(
        &context,
        [&] {
            changedOnPage = Printer()->Printing() ? 1 : -1;
            Form1->Memo1->SetText(NumberedLines(QStringLiteral("new "), lines + 5));
        },
        Qt::QueuedConnection);
    const CupsJob job = Print();
    ASSERT_EQ(changedOnPage, 1) << "the change ran while the job was open";

    const QStringList pages = PdfPageTexts(job.spoolFile);
    ASSERT_GE(pages.size(), 2);
    const QStringList printed = PrintedLines(job.spoolFile);
    const int firstPage = int(pages[0].split(u'\n', Qt::SkipEmptyParts).size());
    QStringList expected;
    for (int i = 0; i < lines; ++i)
        expected << QStringLiteral("%1 %2").arg(i < firstPage ? "old" : "new").arg(i);
    EXPECT_EQ(printed, expected) << "the first page as it was, the rest as it became, and no line past the first count";
}

TEST_F(RavenfoldPrintTest, CommandBetweenPagesGetsPrintingInProgress)
{
    struct Case {
        const char* name;
        TMenuItem* TForm1::*item;
        std::function<void(ScriptedDialogHost&)> answer;
    };
    const auto landscape = [](auto& c) { c.orientation = QPageLayout::Landscape; };
    const Case cases[] = {
        {"a second print", &TForm1::Print1,
         [](ScriptedDialogHost& d) { d.AcceptPrint([](print::PrintChoice& c) { c.copies = 2; }); }},
        {"print setup", &TForm1::PrintSetup1, [=](ScriptedDialogHost& d) { d.AcceptPrinterSetup(landscape); }},
        {"page setup", &TForm1::PageSetup1,
         [=](ScriptedDialogHost& d) {
             d.AcceptPageSetup([=](print::PageSetupChoice& c) {
                 landscape(c);
                 c.margins = QMarginsF(1, 1, 1, 1);
             });
         }},
    };
    Form1->Memo1->SetText(NumberedLines(QStringLiteral("line "), 150));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.shown.clear();
        QObject context;
        bool ranInJob = false;
        QString shown;
        QMetaObject::invokeMethod(
            &context,
            [&] {
                ranInJob = Printer()->Printing();
                c.answer(dialogs);
                (Form1->*c.item)->Click();
                shown = errors.Texts().join(u'|');
            },
            Qt::QueuedConnection);
        dialogs.AcceptPrint([name = queue->Name()](print::PrintChoice& p) { p.printerName = name; });
        const CupsJob job = queue->Capture([] { Form1->Print2->Click(); });
        EXPECT_TRUE(ranInJob);
        EXPECT_EQ(shown, QStringLiteral("Printing in progress."));
        EXPECT_EQ(CupsLastJobId(queue->Name()), job.id) << "no second job";
        EXPECT_EQ(PrintedLines(job.spoolFile), ShownLines()) << "the running job goes on";
        const print::PrintChoice now = print::Printer::Instance().Settings();
        EXPECT_EQ(now.orientation, QPageLayout::Portrait) << "the printer stays as it was";
        EXPECT_EQ(now.copies, 1);
        EXPECT_EQ(Form1->PrintDialog1->Copies(), 1);
        EXPECT_EQ(Form1->PageSetupDialog1->MarginLeft(), 2500);
        EXPECT_TRUE(dialogs.Exhausted());
    }
}

TEST_F(RavenfoldPrintTest, DeletedDestinationIsNotValid)
{
    struct Case {
        const char* name;
        std::function<void()> command;
        const char* dialogShown;
    };
    const Case cases[] = {
        {"print",
         [this] {
             dialogs.AcceptPrint();
             Form1->Print2->Click();
         },
         "print"},
        {"font changer", [] { Form1->BitBtn1->Click(); }, nullptr},
    };
    CupsTempQueue doomed;
    ASSERT_TRUE(doomed.Ok());
    UsePrinter(doomed.Name());
    doomed.Remove();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.shown.clear();
        dialogs.printerDialogs.clear();
        c.command();
        EXPECT_EQ(errors.Texts(), QStringList{"Printer selected is not valid."});
        EXPECT_EQ(dialogs.printerDialogs.size(), c.dialogShown ? 1u : 0u);
        EXPECT_TRUE(dialogs.fontDialogs.empty());
        EXPECT_FALSE(Printer()->Printing());
    }
}

TEST_F(RavenfoldPrintTest, DestinationThatRejectsJobsIsNotValidAndPrintsOnceItAcceptsThem)
{
    Form1->Memo1->SetText(QStringLiteral("held back"));
    ASSERT_TRUE(queue->SetAccepting(false));
    for (TMenuItem* item : {Form1->Print1, Form1->Print2}) {
        SCOPED_TRACE(item->Name().toStdString());
        errors.shown.clear();
        dialogs.AcceptPrint([name = queue->Name()](print::PrintChoice& c) { c.printerName = name; });
        item->Click();
        EXPECT_EQ(errors.Texts(), QStringList{"Printer selected is not valid."});
        EXPECT_FALSE(Printer()->Printing());
        EXPECT_EQ(CupsLastJobId(queue->Name()), 0) << "no job";
    }

    errors.shown.clear();
    ASSERT_TRUE(queue->SetAccepting(true));
    EXPECT_EQ(PrintedLines(Print().spoolFile), QStringList{"held back"});
}

TEST_F(RavenfoldPrintTest, CtrlPPrintsTheWriteAreaFromEveryPlace)
{
    struct Case {
        const char* name;
        std::function<QWidget*()> focus;
    };
    const Case cases[] = {
        {"write area",
         [] {
             Form1->Memo1->SetFocus();
             return Form1->Memo1->Editor();
         }},
        {"colour box",
         [] {
             Form1->ColorBox2->SetFocus();
             return Form1->ColorBox2->Widget();
         }},
        {"note window",
         [] {
             Form2->SetVisible(true);
             QApplication::setActiveWindow(Form2->Widget());
             Form2->Memo1->SetFocus();
             return Form2->Memo1->Editor();
         }},
    };
    Form1->Memo1->SetText(QStringLiteral("routed"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.printerDialogs.clear();
        QWidget* target = c.focus();
        const CupsJob job = PrintWith([target] { QTest::keyClick(target, Qt::Key_P, Qt::ControlModifier); });
        EXPECT_EQ(dialogs.printerDialogs.size(), 1u);
        EXPECT_EQ(PrintedLines(job.spoolFile), QStringList{"routed"});
    }
}
