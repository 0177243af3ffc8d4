#include "JpegWriter.h"
#include "StderrCapture.h"
#include "graphics/Picture.h"
#include "system/SysUtils.h"

#include <gtest/gtest.h>

#include <random>

namespace {

void ExpectNear(QRgb actual, QRgb expected, int tolerance, const char* where)
{
    SCOPED_TRACE(where);
    EXPECT_NEAR(qRed(actual), qRed(expected), tolerance);
    EXPECT_NEAR(qGreen(actual), qGreen(expected), tolerance);
    EXPECT_NEAR(qBlue(actual), qBlue(expected), tolerance);
}

class JpegScans : public ::testing::TestWithParam<bool> { };

TEST_P(JpegScans, DecodesEveryPixelRowAtItsSize)
{
    const bool progressive = GetParam();
    const QByteArray data = WriteJpeg(Quadrants(37, 23, progressive));
    ASSERT_EQ(StartOfFrame(data), progressive ? 0xC2 : 0xC0);

    const QImage image = graphics::DecodeJpeg(data);
    ASSERT_EQ(image.size(), QSize(37, 23));
    ExpectNear(image.pixel(3, 3), qRgb(255, 0, 0), 8, "top left");
    ExpectNear(image.pixel(33, 3), qRgb(0, 255, 0), 8, "top right");
    ExpectNear(image.pixel(3, 20), qRgb(0, 0, 255), 8, "bottom left");
    ExpectNear(image.pixel(33, 22), qRgb(255, 255, 255), 8, "last row");
}

INSTANTIATE_TEST_SUITE_P(Kinds, JpegScans, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Progressive" : "Baseline"; });

TEST(Jpeg, GreyscaleComesOutAsEqualChannels)
{
    JpegFixture fixture{16, 4, JCS_GRAYSCALE, {}, false, true};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x)
            fixture.samples.push_back(std::uint8_t(x * 16));
    const QImage image = graphics::DecodeJpeg(WriteJpeg(fixture));
    ASSERT_EQ(image.size(), QSize(16, 4));
    for (int x = 0; x < 16; ++x) {
        const QRgb px = image.pixel(x, 2);
        EXPECT_EQ(qRed(px), qGreen(px));
        EXPECT_EQ(qGreen(px), qBlue(px));
        EXPECT_NEAR(qRed(px), x * 16, 4) << "column " << x;
    }
}

struct CmykCase {
    const char* name;
    bool adobeMarker;
    std::uint8_t c, m, y, k;
    QRgb expected;
};

class JpegCmyk : public ::testing::TestWithParam<CmykCase> { };

TEST_P(JpegCmyk, ConvertsToRgb)
{
    const CmykCase& cmyk = GetParam();
    JpegFixture fixture{8, 8, JCS_CMYK, {}, false, cmyk.adobeMarker};
    for (int i = 0; i < 64; ++i)
        fixture.samples.insert(fixture.samples.end(), {cmyk.c, cmyk.m, cmyk.y, cmyk.k});
    const QImage image = graphics::DecodeJpeg(WriteJpeg(fixture));
    ASSERT_EQ(image.size(), QSize(8, 8));
    ExpectNear(image.pixel(4, 4), cmyk.expected, 4, cmyk.name);
}

// With Adobe's marker the samples are stored inverted: 255 means no ink.
INSTANTIATE_TEST_SUITE_P(Colours, JpegCmyk,
                         ::testing::Values(CmykCase{"AdobePaper", true, 255, 255, 255, 255, qRgb(255, 255, 255)},
                                           CmykCase{"AdobeCyan", true, 0, 255, 255, 255, qRgb(0, 255, 255)},
                                           CmykCase{"AdobeHalfMagenta", true, 255, 0, 255, 128, qRgb(128, 0, 128)},
                                           CmykCase{"AdobeBlack", true, 255, 255, 255, 0, qRgb(0, 0, 0)},
                                           CmykCase{"PlainPaper", false, 0, 0, 0, 0, qRgb(255, 255, 255)},
                                           CmykCase{"PlainCyan", false, 255, 0, 0, 0, qRgb(0, 255, 255)},
                                           CmykCase{"PlainBlack", false, 0, 0, 0, 255, qRgb(0, 0, 0)}),
                         [](const auto& info) { return info.param.name; });

QByteArray Cut(const QByteArray& data, qsizetype length)
{
    return data.left(length);
}

struct BrokenCase {
    const char* name;
    QByteArray data;
};

std::vector<BrokenCase> BrokenPictures()
{
    const QByteArray baseline = WriteJpeg(Quadrants(37, 23, false));
    const QByteArray progressive = WriteJpeg(Quadrants(37, 23, true));
    return {
        {"Empty", QByteArray()},
        {"Garbage", QByteArray("This is no picture at all, just text. ").repeated(8)},
        {"StartMarkerOnly", QByteArray("\xFF\xD8", 2)},
        {"NoFrame", QByteArray("\xFF\xD8\xFF\xD9", 4)},
        {"CutInStartMarker", Cut(baseline, 1)},
        {"CutInFirstSegment", Cut(baseline, 11)},
        {"CutInTables", Cut(baseline, 100)},
        {"CutInBaselineScan", Cut(baseline, baseline.size() / 2)},
        {"BaselineWithoutEndMarker", Cut(baseline, baseline.size() - 2)},
        {"CutInProgressiveScans", Cut(progressive, progressive.size() / 2)},
        {"ProgressiveWithoutLastScan", Cut(progressive, progressive.size() - 40)},
        {"ProgressiveWithoutEndMarker", Cut(progressive, progressive.size() - 2)},
    };
}

TEST(Jpeg, BrokenPicturesThrowSilentlyAndDecodingGoesOn)
{
    const QByteArray good = WriteJpeg(Quadrants(37, 23, false));
    for (const BrokenCase& broken : BrokenPictures()) {
        SCOPED_TRACE(broken.name);
        StderrCapture stderrText;
        try {
            graphics::DecodeJpeg(broken.data);
            ADD_FAILURE() << "no exception";
        } catch (const EInvalidGraphic& e) {
            EXPECT_FALSE(e.Message().isEmpty());
        }
        EXPECT_EQ(stderrText.Take(), "");
        EXPECT_EQ(graphics::DecodeJpeg(good).size(), QSize(37, 23));
    }
}

TEST(Jpeg, EndOfDataComesWithItsOwnText)
{
    const QByteArray data = WriteJpeg(Quadrants(37, 23, false));
    try {
        graphics::DecodeJpeg(Cut(data, data.size() / 2));
        FAIL() << "no exception";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message().toStdString(), "Premature end of JPEG file");
    }
}

TEST(Jpeg, StrayBytesBetweenSegmentsAreAWarningOnly)
{
    QByteArray data = WriteJpeg(Quadrants(37, 23, false));
    ASSERT_EQ(data.mid(20, 2), QByteArray("\xFF\xDB", 2));  // the tables follow the JFIF segment
    data.insert(20, QByteArray("junk"));
    StderrCapture stderrText;
    const QImage image = graphics::DecodeJpeg(data);
    EXPECT_EQ(stderrText.Take(), "");
    ASSERT_EQ(image.size(), QSize(37, 23));
    ExpectNear(image.pixel(33, 20), qRgb(255, 255, 255), 8, "bottom right");
}

TEST(Jpeg, DamagedScanDataNeverPrints)
{
    const QByteArray good = WriteJpeg(Quadrants(37, 23, true));
    std::mt19937 random(7);
    std::uniform_int_distribution<qsizetype> where(300, good.size() - 3);  // past the frame header
    for (int round = 0; round < 20; ++round) {
        QByteArray data = good;
        for (int i = 0; i < 6; ++i)
            data[where(random)] = char(random() % 256);
        StderrCapture stderrText;
        try {
            EXPECT_EQ(graphics::DecodeJpeg(data).size(), QSize(37, 23));
        } catch (const EInvalidGraphic&) { }
        EXPECT_EQ(stderrText.Take(), "") << "round " << round;
    }
}

}  // namespace
