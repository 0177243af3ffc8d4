#include "RtfTestHelpers.h"

#include <QTextBlock>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMany = 70000;  // enough paragraphs that they share blocks

struct Long {
    QByteArray rtf;
    QStringList expected;
};

// Plain paragraphs, then paragraphs whose formats change at the start, at the end, and inside a
// paragraph's text, then line breaks, bold runs and empty paragraphs.
Long longDocument()
{
    Long d;
    d.rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard ";
    for (int i = 0; i < kMany; ++i) {
        d.rtf += "p" + QByteArray::number(i) + "\\par ";
        d.expected << "p" + QString::number(i);
    }
    d.rtf += "left one\\par left two\\par centred at its end\\qc\\par centred\\par \\pard right\\qr\\par "
             "one\\line two\\par {\\b bold} plain\\par \\par after empty\\par \\pard "
             "x{\\v secret}y\\par one{\\v  gone\\par}two\\par last";
    d.expected << "left one"
               << "left two"
               << "centred at its end"
               << "centred"
               << "right"
               << "one|two"
               << "bold plain"
               << ""
               << "after empty" << u"x\uFFFCy"_s << u"one\uFFFCtwo"_s << "last";
    d.rtf += "}";
    return d;
}

Qt::Alignment alignmentOf(const QTextDocument& doc, const QString& paragraph)
{
    return blockAt(doc, paragraph).alignment() & Qt::AlignHorizontal_Mask;
}

}  // namespace

TEST(RtfLongDocument, ParagraphsShareBlocksAndKeepTextAndFormats)
{
    const Long d = longDocument();
    const auto doc = readRtf(d.rtf);
    EXPECT_EQ(paragraphs(*doc), d.expected);
    EXPECT_LT(doc->blockCount(), kMany / 16) << "paragraphs were not grouped";

    for (const char* left : {"p0", "p69999", "left one", "left two", "last"})
        EXPECT_EQ(alignmentOf(*doc, QString::fromLatin1(left)), Qt::AlignLeft) << left;
    EXPECT_EQ(alignmentOf(*doc, "centred at its end"), Qt::AlignHCenter);
    EXPECT_EQ(alignmentOf(*doc, "centred"), Qt::AlignHCenter);
    EXPECT_EQ(alignmentOf(*doc, "right"), Qt::AlignRight);
    EXPECT_EQ(alignmentOf(*doc, "after empty"), Qt::AlignRight);
    EXPECT_TRUE(formatAt(*doc, "bold").font().bold());
    EXPECT_FALSE(formatAt(*doc, "plain").font().bold());
    EXPECT_EQ(doc->toRawText().count(QChar::LineSeparator), d.expected.size() - doc->blockCount() + 1)
        << "one line break besides the paragraph ends";
}

TEST(RtfLongDocument, WritesEachParagraphEndAndLineBreakBack)
{
    const Long d = longDocument();
    const auto doc = readRtf(d.rtf);
    const QByteArray written = richedit::WriteRtf(*doc, testDefault());
    EXPECT_EQ(written.count("\\line"), 1);
    EXPECT_TRUE(written.contains("secret")) << "hidden text kept";
    EXPECT_EQ(written.count("\\par\r\n") + written.count("\\par "), d.expected.size() - 1);
    expectStableRoundTrip(*doc);
    QTextDocument again;
    ASSERT_TRUE(richedit::ReadRtf(written, again, testDefault()));
    EXPECT_EQ(alignmentOf(again, "centred at its end"), Qt::AlignHCenter);
    EXPECT_EQ(alignmentOf(again, "left two"), Qt::AlignLeft);
}

TEST(RtfLongDocument, ShortDocumentsKeepOneBlockAParagraph)
{
    const auto doc = readRtf("{\\rtf1 " + QByteArray("p\\par ").repeated(1000) + "end}");
    EXPECT_EQ(doc->blockCount(), 1001);
}
