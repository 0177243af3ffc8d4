#include "support/AppFixture.h"
#include "vcl/ColorBox.h"
#include "vcl/Forms.h"

#include <QAbstractItemView>
#include <QImage>
#include <QScrollBar>

namespace {

class ColorSwatchTest : public AppTest { };

TEST_F(ColorSwatchTest, TheColourFramedInBlack)
{
    for (const QColor& colour : {QColor(Qt::red), QColor(0xA6, 0xCA, 0xF0), QColor(Qt::white)}) {
        const QImage image = ColorSwatch(colour).pixmap(14, 12).toImage();
        ASSERT_EQ(image.size(), QSize(14, 12));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const bool frame = x == 0 || y == 0 || x == 13 || y == 11;
                EXPECT_EQ(image.pixelColor(x, y), frame ? QColor(Qt::black) : colour)
                    << colour.name().toStdString() << " at " << x << "," << y;
            }
    }
}

TEST_F(ColorSwatchTest, TheColourBoxShowsEachItemsSwatch)
{
    TColorBox box(nullptr);
    QComboBox* combo = box.Combo();
    ASSERT_GT(combo->count(), 0);
    for (int i = 0; i < combo->count(); ++i) {
        const QColor colour = ColorToQColor(TColor(combo->itemData(i).toUInt()));
        EXPECT_EQ(combo->itemIcon(i).pixmap(14, 12).toImage(), ColorSwatch(colour).pixmap(14, 12).toImage())
            << combo->itemText(i).toStdString();
    }
}

TEST_F(ColorSwatchTest, TheListsScrollBarKeepsTheSystemColoursWhateverTheBoxsColour)
{
    TForm form(nullptr);
    form.SetColor(clSkyBlue);
    auto* box = new TColorBox(&form);
    box->SetParent(&form);
    box->SetColor(clSkyBlue);
    QScrollBar* bar = box->Combo()->view()->verticalScrollBar();
    ASSERT_NE(bar, nullptr);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Light})
        EXPECT_NE(bar->palette().color(role), ColorToQColor(clSkyBlue)) << int(role);
    EXPECT_EQ(bar->palette().color(QPalette::Button), ColorToQColor(clBtnFace));
    bar->setRange(0, 50);
    bar->resize(16, 120);
    const QImage drawn = bar->grab().toImage();
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            ASSERT_NE(drawn.pixelColor(x, y), ColorToQColor(clSkyBlue)) << "at " << x << "," << y;
}

}  // namespace
