#include "text/Cp1252.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace text;

namespace {

// Windows-1252 where it differs from Latin-1, with the unassigned bytes as C1 controls.
const std::map<unsigned char, char16_t> kHighBytes = {
    {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026}, {0x86, 0x2020},
    {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152}, {0x8D, 0x008D},
    {0x8E, 0x017D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D},
    {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A},
    {0x9C, 0x0153}, {0x9D, 0x009D}, {0x9E, 0x017E}, {0x9F, 0x0178},
};

char16_t expectedChar(int byte)
{
    const auto it = kHighBytes.find(static_cast<unsigned char>(byte));
    return it == kHighBytes.end() ? char16_t(byte) : it->second;
}

QByteArray allBytes()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

}  // namespace

TEST(Cp1252, EveryByteDecodesToItsCharacter)
{
    const QString decoded = DecodeCp1252(allBytes());
    ASSERT_EQ(decoded.size(), 256);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(decoded[b].unicode(), expectedChar(b)) << "byte " << b;
        EXPECT_EQ(Cp1252Char(static_cast<unsigned char>(b)), expectedChar(b)) << "byte " << b;
        EXPECT_EQ(Cp1252Byte(expectedChar(b)), b) << "byte " << b;
        EXPECT_TRUE(IsCp1252(expectedChar(b))) << "byte " << b;
    }
}

TEST(Cp1252, EveryByteSurvivesDecodeThenEncode)
{
    EXPECT_EQ(EncodeCp1252(DecodeCp1252(allBytes())), allBytes());
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach)
{
    struct Case {
        const char* name;
        QString input;
        QByteArray encoded;
    };
    const Case cases[] = {
        {"C1 control that 0x80 does not stand for", QString(QChar(0x0080)), "?"},
        {"Latin Extended-A outside the page", QString(QChar(0x0100)), "?"},
        {"next to the euro sign", QString(QChar(0x20AD)), "?"},
        {"CJK", QString(QChar(0x4E2D)), "?"},
        {"replacement character", QString(QChar(0xFFFD)), "?"},
        {"lone high surrogate", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), "a?b"},
        {"lone low surrogate", QStringLiteral("a") + QChar(0xDC00), "a?"},
        {"surrogate pair is one character",
         QString::fromUtf8("a\xF0\x9F\x98\x80"
                           "b"),
         "a?b"},
        {"mixed", QString::fromUtf8("\xE2\x82\xAC\xE4\xB8\xAD\xC3\xA9"), "\x80?\xE9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeCp1252(c.input), c.encoded) << c.name;
        if (c.input.size() == 1) {
            EXPECT_FALSE(IsCp1252(c.input[0].unicode())) << c.name;
            EXPECT_EQ(Cp1252Byte(c.input[0].unicode()), -1) << c.name;
        }
    }
}

// The bulk decoder takes whole blocks at a time; special bytes at every offset of a block
// and every tail length must come out as the byte-by-byte mapping does.
TEST(Cp1252, BulkDecodeAgreesWithTheTableAtEveryAlignment)
{
    std::mt19937 random(1252);
    const unsigned char pool[] = {'a', 'Z', ' ', 0x7F, 0x80, 0x8D, 0x9F, 0xA0, 0xE9, 0xFF, 0x00, '\r', '\n'};
    for (int sparse = 0; sparse < 2; ++sparse) {
        QByteArray data;
        for (int i = 0; i < 300; ++i) {
            const bool plain = sparse && random() % 20 != 0;
            data.append(char(plain ? 'x' : pool[random() % sizeof pool]));
        }
        for (int offset = 0; offset < 17; ++offset) {
            for (qsizetype length :
                 {qsizetype(0), qsizetype(1), qsizetype(15), qsizetype(16), qsizetype(17), data.size() - offset}) {
                const QString decoded = DecodeCp1252(data.constData() + offset, length);
                ASSERT_EQ(decoded.size(), length);
                for (qsizetype i = 0; i < length; ++i)
                    ASSERT_EQ(decoded[i].unicode(), expectedChar(static_cast<unsigned char>(data[offset + i])))
                        << "offset " << offset << " length " << length << " at " << i;
            }
        }
    }
}
