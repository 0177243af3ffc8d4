/*
 * Tests graphics::DecodeBitmap against BMP data built byte by byte. WriteBmp lays out a BmpLayout
 * as a 14-byte file header, a 40-byte info header, the palette and rows padded to four bytes,
 * stored bottom-up unless topDown is set. Put16 and Put32 write little-endian fields, and the
 * broken cases reuse them to damage a valid file. Parameterised cases compare every pixel of
 * 24-bit and of 1-, 4- and 8-bit indexed images. Qt's own BMP output is read back, and each
 * damaged file must throw EInvalidGraphic with a fixed message.
 */
#include "graphics/Picture.h"
#include "system/SysUtils.h"

#include <QBuffer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct BmpLayout {
    int width = 0;
    int height = 0;
    int bits = 24;
    bool topDown = false;
    QList<QRgb> palette;                     // written as given; colours used = its size
    std::function<quint32(int, int)> value;  // a colour for 24 bits, else a palette index
};

void Put16(QByteArray& out, qsizetype at, quint16 v)
{
    qToLittleEndian(v, out.data() + at);
}
void Put32(QByteArray& out, qsizetype at, quint32 v)
{
    qToLittleEndian(v, out.data() + at);
}

QByteArray WriteBmp(const BmpLayout& layout)
{
    // Bits per row, rounded up to whole 32-bit words and given in bytes. Five pixels at 24 bits
    // are 120 bits, which is 4 words or 16 bytes with one byte of padding. Nine pixels at 1 bit
    // fit in one word of 4 bytes.
    const int stride = (layout.width * layout.bits + 31) / 32 * 4;
    const qsizetype pixelsAt = 14 + 40 + layout.palette.size() * 4;
    // Zero-filled, so row padding, the fourth palette byte and any header fields not written, such
    // as compression at offset 30, stay zero.
    QByteArray out(pixelsAt + qsizetype(stride) * layout.height, '\0');
    out[0] = 'B';
    out[1] = 'M';
    // Header fields sit at their BMP offsets: file size at 2 and pixel offset at 10. They are
    // followed by info header size 40 at 14, width, height (negated for top-down), planes, bit
    // count, and colours used at 46.
    Put32(out, 2, quint32(out.size()));
    Put32(out, 10, quint32(pixelsAt));
    Put32(out, 14, 40);
    Put32(out, 18, quint32(layout.width));
    Put32(out, 22, quint32(layout.topDown ? -layout.height : layout.height));
    Put16(out, 26, 1);
    Put16(out, 28, quint16(layout.bits));
    Put32(out, 46, quint32(layout.palette.size()));
    for (qsizetype i = 0; i < layout.palette.size(); ++i) {
        const QRgb c = layout.palette[i];
        // Each palette entry is stored as blue, green, red, with the fourth byte left zero.
        out[54 + i * 4] = char(qBlue(c));
        out[55 + i * 4] = char(qGreen(c));
        out[56 + i * 4] = char(qRed(c));
    }
    for (int y = 0; y < layout.height; ++y) {
        // Image row y is stored at file row height-1-y unless the image is top-down, so with
        // height 3, row 0 is the last row in the file.
        char* row = out.data() + pixelsAt + qsizetype(layout.topDown ? y : layout.height - 1 - y) * stride;
        for (int x = 0; x < layout.width; ++x) {
            const quint32 v = layout.value(x, y);
            if (layout.bits == 24) {
                row[x * 3] = char(qBlue(v));
                row[x * 3 + 1] = char(qGreen(v));
                row[x * 3 + 2] = char(qRed(v));
            } else {
                const int bit = x * layout.bits;
                // Packs indices from the high bits down. At 4 bits, x=0 shifts by 4 into the high
                // nibble and x=1 shifts by 0. At 1 bit, x=9 lands in byte 1, shifted by 6.
                row[bit / 8] = char(uchar(row[bit / 8]) | (v << (8 - layout.bits - bit % 8)));
            }
        }
    }
    return out;
}

QList<QRgb> Palette(int count)
{
    QList<QRgb> colours;
    for (int i = 0; i < count; ++i)
        colours.append(qRgb(i * 37 % 256, 255 - i, i * 11 % 256));
    return colours;
}

QRgb Shade(int x, int y)
{
    // The channels stay within 0..255 for the sizes used here; at 7 by 5 the largest values are
    // 240, 240 and 200.
    return qRgb(x * 40, y * 60, (x + y) * 20);
}

struct LayoutCase {
    const char* name;
    int width, height, bits;
    bool topDown;
};

class BitmapLayouts : public ::testing::TestWithParam<LayoutCase> { };

TEST_P(BitmapLayouts, DecodesEveryPixel)
{
    const LayoutCase& c = GetParam();
    BmpLayout layout{c.width, c.height, c.bits, c.topDown, {}, {}};
    if (c.bits == 24) {
        layout.value = Shade;
    } else {
        // Builds a full palette of 2^bits entries. The index (x+3y) mod 2^bits makes neighbouring
        // pixels and rows use different entries.
        layout.palette = Palette(1 << c.bits);
        layout.value = [bits = c.bits](int x, int y) { return quint32((x + 3 * y) % (1 << bits)); };
    }
    const QImage image = graphics::DecodeBitmap(WriteBmp(layout));
    ASSERT_EQ(image.size(), QSize(c.width, c.height));
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const QRgb expected = c.bits == 24 ? layout.value(x, y) : layout.palette[layout.value(x, y)];
            ASSERT_EQ(image.pixel(x, y), expected) << "at " << x << "," << y;
        }
}

// Odd widths leave padding at the row ends.
INSTANTIATE_TEST_SUITE_P(Kinds, BitmapLayouts,
                         ::testing::Values(LayoutCase{"Rgb5x3", 5, 3, 24, false},
                                           LayoutCase{"RgbTopDown4x2", 4, 2, 24, true},
                                           LayoutCase{"Indexed8", 3, 3, 8, false},
                                           LayoutCase{"Indexed4", 5, 2, 4, false},
                                           LayoutCase{"Indexed1", 9, 2, 1, true}),
                         [](const auto& info) { return info.param.name; });

TEST(Bitmap, ShortPaletteLeavesTheRestBlack)
{
    // Colours used is 3, so index 3 has no palette entry and must decode as black.
    BmpLayout layout{4, 1, 8, false, Palette(3), [](int x, int) { return quint32(x); }};
    const QImage image = graphics::DecodeBitmap(WriteBmp(layout));
    EXPECT_EQ(image.pixel(2, 0), layout.palette[2]);
    EXPECT_EQ(image.pixel(3, 0), qRgb(0, 0, 0));
}

TEST(Bitmap, ReadsWhatQtWrites)
{
    QImage original(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            original.setPixel(x, y, Shade(x, y));
    // The image is saved once from the 32-bit source and once after conversion to an indexed
    // format; each file must decode to the pixels of its source.
    for (const QImage& source : {original, original.convertToFormat(QImage::Format_Indexed8)}) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(source.save(&buffer, "BMP"));
        const QImage image = graphics::DecodeBitmap(data);
        ASSERT_EQ(image.size(), source.size());
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_EQ(image.pixel(x, y), source.pixel(x, y)) << "depth " << source.depth();
    }
}

struct BrokenCase {
    const char* name;
    std::function<void(QByteArray&)> damage;
};

class BrokenBitmaps : public ::testing::TestWithParam<BrokenCase> { };

TEST_P(BrokenBitmaps, Throw)
{
    // A valid 5 by 3, 24-bit file of 102 bytes (54 header bytes plus three 16-byte rows) is
    // damaged in a different way by each case.
    QByteArray data = WriteBmp({5, 3, 24, false, {}, Shade});
    GetParam().damage(data);
    try {
        graphics::DecodeBitmap(data);
        FAIL() << "no exception";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message().toStdString(), "Bitmap image is not valid");
    }
}

// Each case breaks one rule. Pixel offset 60 puts 48 pixel bytes past the 102-byte end, and a 1 at
// offset 30 marks compression. Sixteen bits per pixel is refused, and a header size of 12 is the
// older core header. The 0x80000000 height is the most negative 32-bit value.
INSTANTIATE_TEST_SUITE_P(
    Damage, BrokenBitmaps,
    ::testing::Values(
        BrokenCase{"Empty", [](QByteArray& d) { d.clear(); }}, BrokenCase{"NotBM", [](QByteArray& d) { d[0] = 'X'; }},
        BrokenCase{"CutInHeader", [](QByteArray& d) { d.truncate(30); }},
        BrokenCase{"LastByteMissing", [](QByteArray& d) { d.chop(1); }},
        BrokenCase{"PixelsPastTheEnd", [](QByteArray& d) { Put32(d, 10, 60); }},
        BrokenCase{"HugeOffset", [](QByteArray& d) { Put32(d, 10, 0xFFFFFFF0u); }},
        BrokenCase{"Compressed", [](QByteArray& d) { Put32(d, 30, 1); }},
        BrokenCase{"SixteenBits", [](QByteArray& d) { Put16(d, 28, 16); }},
        BrokenCase{"ZeroWidth", [](QByteArray& d) { Put32(d, 18, 0); }},
        BrokenCase{"ZeroHeight", [](QByteArray& d) { Put32(d, 22, 0); }},
        BrokenCase{"HugeHeight", [](QByteArray& d) { Put32(d, 22, 0x80000000u); }},
        BrokenCase{"CoreHeader", [](QByteArray& d) { Put32(d, 14, 12); }},
        BrokenCase{"PaletteCut",
                   [](QByteArray& d) {
                       // An 8-bit file whose 1024-byte palette is cut off after 500 bytes.
                       d = WriteBmp({4, 4, 8, false, Palette(256), [](int, int) { return 0u; }}).left(14 + 40 + 500);
                   }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
