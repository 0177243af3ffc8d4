#include "support/AppFixture.h"
#include "vcl/ColorBox.h"

#include <QImage>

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

}  // namespace
