// The page picture of the page-setup dialog, read from grabs of the dialog while it runs.
#include "PrintFixture.h"
#include "print/PrintDialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QImage>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <functional>
#include <optional>

namespace {

// The sheet (inside its black outline) and the bounds of what is drawn on it (the margin frame
// and the sample text within), in pixels of the picture.
struct Drawn {
    // Bounding box of every pixel whose RGB is exactly black, alpha masked off.
    QRect sheet;
    // Bounding box of every non-white pixel strictly inside the sheet's outline. It is empty when
    // nothing is drawn on the sheet.
    QRect ink;
};

// Works in two passes. The first gathers all black pixels into `sheet`. The second scans only the
// rectangle one pixel in from each side of it, so the outline itself never counts as ink. For
// example, an outline from (10,5) to (109,145) is scanned from (11,6) to (108,144).
Drawn ReadPicture(const QImage& image)
{
    Drawn d;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0)
                d.sheet |= QRect(x, y, 1, 1);
    // With no black pixel, `sheet` is the null QRect (0,0)–(-1,-1). The inside then runs from 1 to
    // -2, neither loop iterates, and both boxes stay empty.
    const QRect inside = d.sheet.adjusted(1, 1, -1, -1);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                d.ink |= QRect(x, y, 1, 1);
    return d;
}

struct Page {
    const char* name;
    QPageSize::PageSizeId paper;
    QPageLayout::Orientation orientation;
    QMarginsF margins;  // in the dialog's units
};

struct Grab {
    Page page;
    Drawn drawn;
};

// Returns null when the dialog has no child of that type and object name.
template <typename T>
T* Child(QWidget& dialog, const char* name)
{
    return dialog.findChild<T*>(QString::fromLatin1(name));
}

// Sets the page in the dialog as a user would leave it and reads the picture from a grab of the
// whole dialog.
std::optional<Drawn> Show(QDialog& dialog, const Page& page)
{
    auto* papers = Child<QComboBox>(dialog, "paper");
    auto* orientation =
        Child<QRadioButton>(dialog, page.orientation == QPageLayout::Landscape ? "landscape" : "portrait");
    auto* picture = Child<QWidget>(dialog, "pagePicture");
    // A failure returns no reading, so that page is left out of the grabs. The caller's size check
    // then shows the loss.
    if (!papers || !orientation || !picture) {
        ADD_FAILURE() << "the dialog has no paper, orientation or page picture";
        return std::nullopt;
    }
    // The paper list is searched by the QPageSize name, for instance "A4".
    const int paper = papers->findText(QPageSize(page.paper).name());
    if (paper < 0) {
        ADD_FAILURE() << "no paper " << QPageSize(page.paper).name().toStdString();
        return std::nullopt;
    }
    papers->setCurrentIndex(paper);
    orientation->setChecked(true);
    const char* names[4] = {"marginLeft", "marginTop", "marginRight", "marginBottom"};
    const qreal values[4] = {page.margins.left(), page.margins.top(), page.margins.right(), page.margins.bottom()};
    // Spin box names and values share the order left, top, right, bottom.
    for (int i = 0; i < 4; ++i)
        Child<QDoubleSpinBox>(dialog, names[i])->setValue(values[i]);
    // The picture's origin is mapped into dialog coordinates, so the crop of the dialog grab
    // covers exactly the picture widget.
    const QRect at(picture->mapTo(&dialog, QPoint(0, 0)), picture->size());
    return ReadPicture(dialog.grab().toImage().copy(at));
}

// Runs the production page-setup dialog from inside a running event loop over a shown window,
// grabs it for each page and closes it with Esc; the loop and the window must outlive it.
class PagePictureTest : public PrintTest {
protected:
    // ExecPageSetupDialog blocks in its own modal loop. It is therefore started from a zero-delay
    // timer inside `loop`, and the poll timer does its work inside the dialog's nested loop. Once
    // the dialog returns, the lambda checks the result and quits `loop`.
    std::vector<Grab> RunDialog(QPageLayout::Unit units, const std::vector<Page>& pages)
    {
        QWidget owner;
        owner.resize(300, 200);
        owner.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&owner));

        std::vector<Grab> grabs;
        QEventLoop loop;
        bool returned = false;
        // Parented to the loop, so it is deleted together with it.
        auto* poll = new QTimer(&loop);
        QObject::connect(poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before the grabs, so each page is set and read only once.
            poll->stop();
            for (const Page& page : pages)
                if (const std::optional<Drawn> drawn = Show(*dialog, page))
                    grabs.push_back({page, *drawn});
            QWidget* focus = dialog->focusWidget();
            // Esc goes to the focused widget, as a key press would, and cancels the dialog.
            QTest::keyClick(focus ? focus : dialog, Qt::Key_Escape);
        });
        // The zero delay starts the dialog only after `loop.exec()` is running, which the
        // isRunning check below relies on.
        QTimer::singleShot(0, &loop, [&] {
            poll->start(10);
            const std::optional<print::PageSetupChoice> choice =
                print::ExecPageSetupDialog(printer, QMarginsF(1, 1, 1, 1), units, &owner);
            returned = true;
            EXPECT_FALSE(choice) << "Esc cancels";
            EXPECT_TRUE(loop.isRunning()) << "the loop outlives the dialog";
            EXPECT_TRUE(owner.isVisible()) << "the window outlives the dialog";
            EXPECT_TRUE(QApplication::topLevelWidgets().contains(&owner));
            loop.quit();
        });
        // Only a guard against a dialog that never shows or never closes.
        QTimer::singleShot(60000, &loop, [&] {
            ADD_FAILURE() << "the dialog did not close";
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        loop.exec();
        // False means the loop ended without the dialog returning, for example through the guard.
        EXPECT_TRUE(returned);
        EXPECT_TRUE(owner.isVisible());
        return grabs;
    }

    // The picture's sheet has the paper's proportions as it lies, and the frame sits at the margins.
    static void ExpectDrawnToScale(const Grab& g, QPageLayout::Unit units)
    {
        SCOPED_TRACE(g.page.name);
        // Only Inch and Millimeter reach this function, so every other unit maps to millimetres.
        const QPageSize::Unit sizeUnit = units == QPageLayout::Inch ? QPageSize::Inch : QPageSize::Millimeter;
        QSizeF paper = QPageSize(g.page.paper).size(sizeUnit);
        if (g.page.orientation == QPageLayout::Landscape)
            paper.transpose();
        const QRect& sheet = g.drawn.sheet;
        // A sheet at least 50 px on each side keeps the 0.02 ratio and 2 px tolerances meaningful.
        ASSERT_GT(sheet.width(), 50);
        ASSERT_GT(sheet.height(), 50);
        EXPECT_NEAR(double(sheet.width()) / sheet.height(), paper.width() / paper.height(), 0.02);
        // Width alone sets the scale; the ratio check above already ties height to width.
        const double scale = sheet.width() / paper.width();
        const QRect& ink = g.drawn.ink;
        ASSERT_FALSE(ink.isEmpty()) << "no frame drawn";
        EXPECT_NEAR(ink.left() - sheet.left(), g.page.margins.left() * scale, 2);
        EXPECT_NEAR(ink.top() - sheet.top(), g.page.margins.top() * scale, 2);
        EXPECT_NEAR(sheet.right() - ink.right(), g.page.margins.right() * scale, 2);
        EXPECT_NEAR(sheet.bottom() - ink.bottom(), g.page.margins.bottom() * scale, 2);
    }
};

// In each list the first two pages differ only in the left margin, which the before/after checks
// below rely on.
TEST_F(PagePictureTest, SheetFollowsPaperAndOrientationAndTheFrameTheMargins)
{
    struct UnitCase {
        QPageLayout::Unit units;
        std::vector<Page> pages;
    };
    const UnitCase cases[] = {
        {QPageLayout::Millimeter,
         {
             {"A4", QPageSize::A4, QPageLayout::Portrait, {25, 25, 25, 25}},
             {"A4, left margin wider", QPageSize::A4, QPageLayout::Portrait, {60, 25, 25, 25}},
             {"A4 lying", QPageSize::A4, QPageLayout::Landscape, {60, 25, 25, 25}},
             {"Legal", QPageSize::Legal, QPageLayout::Portrait, {10, 40, 20, 5}},
             {"Letter lying", QPageSize::Letter, QPageLayout::Landscape, {10, 40, 20, 5}},
         }},
        {QPageLayout::Inch,
         {
             {"Letter", QPageSize::Letter, QPageLayout::Portrait, {1, 1, 1, 1}},
             {"Letter, left margin wider", QPageSize::Letter, QPageLayout::Portrait, {2.5, 1, 1, 1}},
             {"Letter, other margins", QPageSize::Letter, QPageLayout::Portrait, {0.5, 2, 0.25, 3}},
             {"A5 lying", QPageSize::A5, QPageLayout::Landscape, {0.5, 0.5, 0.5, 0.5}},
         }},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.units == QPageLayout::Inch ? "inches" : "millimetres");
        const std::vector<Grab> grabs = RunDialog(c.units, c.pages);
        ASSERT_EQ(grabs.size(), c.pages.size());
        for (const Grab& g : grabs)
            ExpectDrawnToScale(g, c.units);
        // A wider margin moves that side of the frame and no other.
        const Drawn& before = grabs[0].drawn;
        const Drawn& after = grabs[1].drawn;
        EXPECT_EQ(after.sheet, before.sheet);
        // The wider left margin must move the frame's left edge more than 10 px to the right.
        EXPECT_GT(after.ink.left(), before.ink.left() + 10);
        EXPECT_EQ(after.ink.top(), before.ink.top());
        EXPECT_EQ(after.ink.right(), before.ink.right());
        EXPECT_EQ(after.ink.bottom(), before.ink.bottom());
    }
}

// On A5, which is 148 mm wide, left and right margins of 100 mm each leave no room for a frame, so
// the sheet is drawn and nothing inside it.
TEST_F(PagePictureTest, MarginsWiderThanThePaperLeaveABlankSheet)
{
    const std::vector<Grab> grabs =
        RunDialog(QPageLayout::Millimeter, {{"A5", QPageSize::A5, QPageLayout::Portrait, {100, 10, 100, 10}}});
    ASSERT_EQ(grabs.size(), 1u);
    EXPECT_FALSE(grabs[0].drawn.sheet.isEmpty());
    EXPECT_TRUE(grabs[0].drawn.ink.isEmpty()) << "no frame turned inside out";
}

}  // namespace
