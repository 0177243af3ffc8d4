// The about box with its live memory figure, and the about text of the write area.
#include "notes/mainwindow/RavenfoldFixture.h"
#include "support/FakeMemoryStatus.h"
#include "web/MakersHost.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

// Delivers the press and release to the control's widget itself, so the click reaches a button
// even inside a modal box, unlike SystemClick below.
void Click(TControl* button)
{
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
}

// A click that the window system delivers, so that modality can refuse it.
void SystemClick(TForm* form, TControl* control)
{
    // The click below goes to the form's window rather than to the control, so the control's
    // centre is first converted into the form's coordinates.
    const QPoint at = control->Widget()->mapTo(form->Widget(), control->Widget()->rect().center());
    QTest::mouseClick(form->Widget()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

// Returns the top-left corner that centres a window of the given outer size on the primary screen,
// clamped at 0 when the window is larger than the screen. For example, a 1920x1080 screen and a
// 499x259 box give (1421/2, 821/2), which is (710, 410).
QPoint Centred(QSize outer)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return {std::max(0, (screen.width() - outer.width()) / 2), std::max(0, (screen.height() - outer.height()) / 2)};
}

// Opens the context menu first, because the menu is built when it first opens, and then triggers
// the item's action as a selection would.
void Choose(TMenuItem* item)
{
    Form1->PopupMenu1->Menu();
    item->Action()->trigger();
}

}  // namespace

// The shared AboutBox and a freshly made box both take their caption from the fake memory source
// on a timer, and neither box is ever shown.
TEST_F(RavenfoldTest, TheMemoryFigureTicksAlsoWhileTheBoxIsHidden)
{
    FakeMemoryStatusSource memory;
    const ScopedServices services({.memoryStatus = &memory});
    memory.SetLoad(50);
    // A box created after the load is set still shows the plain caption until its own timer fires
    // for the first time.
    std::unique_ptr<TAboutBox> fresh(new TAboutBox(nullptr));
    EXPECT_EQ(fresh->Label10->Caption(), QStringLiteral("Memory in use")) << "until the first tick";
    // Covers the lowest value, a middle value and the highest value. Each must show as "N% memory
    // in use", so 37 gives "37% memory in use".
    for (quint32 load : {0u, 37u, 100u}) {
        memory.SetLoad(load);
        const QString expected = QStringLiteral("%1% memory in use").arg(load);
        // Polls for up to five seconds, because the caption changes only on a timer tick and not
        // at the moment the load is set.
        EXPECT_TRUE(QTest::qWaitFor([&] { return AboutBox->Label10->Caption() == expected; }, 5000))
            << expected.toStdString() << " / " << AboutBox->Label10->Caption().toStdString();
        // After each tick, the global MemoryStatus record is also expected to carry a dwLength of
        // 32.
        EXPECT_EQ(MemoryStatus.dwLength, 32u);
    }
    // Its own timer ticks on its own beat, up to one interval after the shown box's.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return fresh->Label10->Caption() == QStringLiteral("100% memory in use"); }, 5000))
        << fresh->Label10->Caption().toStdString();
    // The shared box was never opened in this test, so all of its updates happened while it was
    // hidden.
    EXPECT_FALSE(AboutBox->Visible());
    EXPECT_TRUE(errors.shown.empty());
}

// Opens the box in three ways. From inside its modal loop the test checks that the other windows
// are disabled and that a click delivered by the window system is refused. It then checks that a
// position the box was moved to is kept.
TEST_F(RavenfoldTest, TheAboutBoxIsModalAndKeepsItsPlace)
{
    // The pause field is the number of progress steps expected before the box shows: 100 through
    // the speed button and none through the menu item.
    const struct {
        const char* name;
        std::function<void()> open;
        size_t pause;
    } commands[] = {
        {"context menu item", [] { Choose(Form1->About1); }, 0},
        {"About Rvf", [] { Click(Form1->SpeedButton8); }, 100},
        {"context menu item again", [] { Choose(Form1->About1); }, 0},
    };
    Form2->SetVisible(true);
    Form13->SetVisible(true);
    const std::vector<TForm*> others = {Form1, Form2, Form13};
    std::vector<QPoint> places;
    for (const auto& c : commands) {
        ProgressWatcher watch;
        bool checked = false;
        // The zero-delay timer fires inside the modal loop that open() enters. open() returns only
        // after this callback has closed the box with its button.
        QTimer::singleShot(0, [&] {
            checked = true;
            EXPECT_TRUE(AboutBox->Visible()) << c.name;
            EXPECT_EQ(watch.steps.size(), c.pause) << c.name;
            EXPECT_EQ(QApplication::activeModalWidget(), AboutBox->Widget()) << c.name;
            for (TForm* f : others)
                EXPECT_FALSE(f->Enabled()) << c.name << " " << f->Name().toStdString();
            // If this click reached the main window, its stop button would report "No MCI device
            // open.". The empty error list therefore shows that modality blocked it.
            SystemClick(Form1, Form1->SpeedButton1);
            EXPECT_TRUE(errors.shown.empty()) << "the main window takes no input: " << c.name;
            // Records where the box appeared. After the first opening the box is moved to (12,
            // 34), so the second and third openings show whether that place is kept.
            places.push_back(AboutBox->Widget()->pos());
            if (places.size() == 1)
                AboutBox->Widget()->move(12, 34);
            Click(AboutBox->SpeedButton1);
        });
        // Blocks until the box closes, which the queued callback above does.
        c.open();
        EXPECT_TRUE(checked) << c.name;
        EXPECT_FALSE(AboutBox->Visible()) << c.name;
        for (TForm* f : others)
            EXPECT_TRUE(f->Enabled()) << c.name << " " << f->Name().toStdString();
    }
    ASSERT_EQ(places.size(), 3u);
    // The first opening is centred on the screen for a 499x259 box, as computed by Centred.
    EXPECT_EQ(places[0], Centred(QSize(499, 259)));
    EXPECT_EQ(places[1], QPoint(12, 34));
    EXPECT_EQ(places[2], QPoint(12, 34));
    // Once the box is closed, the same window-system click reaches the main window again and
    // produces exactly one error.
    SystemClick(Form1, Form1->SpeedButton1);
    EXPECT_EQ(errors.Texts(), QStringList{QStringLiteral("No MCI device open.")}) << "input comes back";
}

TEST_F(RavenfoldTest, TheAboutTextReplacesTheAreaWithItsTwentyOneLines)
{
    // This unsaved text must be replaced without any question being asked.
    Form1->Memo1->SetText(QStringLiteral("never saved\r\ntext"));
    Choose(Form1->AboutRvf14TextVersion1);
    // The item is chosen twice, so a second run that appended rather than replaced would break the
    // line count.
    Choose(Form1->AboutRvf14TextVersion1);
    // PlainText separates lines with '\n', so 21 ended lines split into 22 pieces, and the last
    // piece is empty.
    const QStringList lines = Form1->Memo1->PlainText().split(u'\n');
    ASSERT_EQ(lines.size(), 22) << "21 lines, each ended";
    EXPECT_EQ(lines.last(), QString());
    // The expected addresses are built from MakersWebHost, so they follow whatever host it
    // returns.
    const QString host = MakersWebHost();
    const struct {
        int line;
        QString text;
    } fixed[] = {
        {1, QStringLiteral(".:About Ravenfold:.")},
        {2, QStringLiteral("Version = 1.4+ Build: 2003")},
        {3, QStringLiteral("http://") + host + QStringLiteral("/quillmere/siteB/rvf/")},
        {4, QStringLiteral("The site is under construction and may not be displayed at all")},
        {5, QString()},
        {6, QStringLiteral(".:News:.")},
        {7, QStringLiteral("$ 7 July 2003, New product features such as \"Theme\" - Button is activated")},
        {8, QStringLiteral("$ Old, Printer support now available")},
        {9, QStringLiteral("$ Old, New update function with Patchling 1.1")},
        {10, QString()},
        {11, QStringLiteral(".:Homepages:.")},
        {12, QStringLiteral("http://") + host + QStringLiteral("/brindlecove/")},
        {13, QStringLiteral("Http://") + host + QStringLiteral("/quillmere/")},
        {14, QString()},
        {20, QString()},
        {21, QStringLiteral("..:END OF ABOUT TEXT:..")},
    };
    // Line numbers in the table are 1-based, hence f.line - 1.
    for (const auto& f : fixed)
        EXPECT_EQ(lines[f.line - 1], f.text) << "line " << f.line;
    EXPECT_TRUE(lines[14].startsWith(QStringLiteral(".:")) && lines[14].endsWith(QStringLiteral(":.")) &&
                lines[14].size() > 4)
        << "a framed heading: " << lines[14].toStdString();
    for (int i : {15, 16, 17, 18})
        EXPECT_FALSE(lines[i].trimmed().isEmpty()) << "line " << i + 1;
    // CaretLine counts from 0, so 21 is the empty line that follows the 21st text line.
    EXPECT_EQ(Form1->Memo1->CaretLine(), 21) << "on the empty line after the last";

    QTemporaryDir dir;
    // Pre-answers the next save dialog with this path.
    dialogs.Accept(dir.filePath(QStringLiteral("about.txt")));
    Choose(Form1->Save1);
    QFile saved(dir.filePath(QStringLiteral("about.txt")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // Equal counts of CRLF pairs, LF and CR mean every line end on disk is a CRLF pair, with no
    // bare CR or LF.
    EXPECT_TRUE(bytes.endsWith("..:END OF ABOUT TEXT:..\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 21);
    EXPECT_EQ(bytes.count('\n'), 21);
    EXPECT_EQ(bytes.count('\r'), 21);
    // Splitting the file on CRLF gives its first 21 pieces, and these must match the area's lines.
    EXPECT_EQ(QString::fromLatin1(bytes).split(QStringLiteral("\r\n")).mid(0, 21), lines.mid(0, 21));
    EXPECT_TRUE(errors.shown.empty());
}
