#pragma once
#include "support/QtPrinting.h"
// Small helpers shared by the rich-edit suites: documents read from literals, their paragraphs,
// and the character format at a piece of text.
#include "richedit/Formats.h"
#include "richedit/Rtf.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// For the tests that lay text out: fonts need an application.
inline void ensureGuiApplication()
{
    static int argc = 1;
    static char name[] = "test_platform_richedit";
    static char* argv[] = {name, nullptr};
    static QGuiApplication instance(argc, argv);
}

inline richedit::DefaultFormat testDefault()
{
    return {QStringLiteral("Arial"), 10, QColor(0x12, 0x34, 0x56)};
}

// Paragraph texts; a line break inside a paragraph shows as '|'. A long document holds several
// paragraphs to a block, parted by U+2028 in a format that marks it a paragraph end.
inline QStringList paragraphs(const QTextDocument& doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString paragraph;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const bool ends = f.charFormat().boolProperty(richedit::detail::kParagraphEndsProperty);
            for (const QChar c : f.text()) {
                if (c == QChar::LineSeparator && ends) {
                    out << paragraph;
                    paragraph.clear();
                } else {
                    paragraph += c == QChar::LineSeparator ? QChar(u'|') : c;
                }
            }
        }
        out << paragraph;
    }
    return out;
}

inline std::unique_ptr<QTextDocument> readRtf(const QByteArray& rtf, const richedit::DefaultFormat& def = testDefault())
{
    auto doc = std::make_unique<QTextDocument>();
    EXPECT_TRUE(richedit::ReadRtf(rtf, *doc, def)) << rtf.left(200).constData();
    return doc;
}

inline QString readText(const QByteArray& rtf)
{
    return paragraphs(*readRtf(rtf)).join(u'\n');
}

// The format of the first character of `needle` in the document.
inline QTextCharFormat formatAt(const QTextDocument& doc, const QString& needle)
{
    const int at = doc.toRawText().indexOf(needle);
    EXPECT_GE(at, 0) << needle.toStdString();
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(at < 0 ? 0 : at + 1);
    return c.charFormat();
}

inline QTextBlockFormat blockAt(const QTextDocument& doc, const QString& needle)
{
    const int at = doc.toRawText().indexOf(needle);
    EXPECT_GE(at, 0) << needle.toStdString();
    return doc.findBlock(at < 0 ? 0 : at).blockFormat();
}

// What we write reads back to the same text, and writing that again gives the same bytes.
inline void expectStableRoundTrip(const QTextDocument& doc, const richedit::DefaultFormat& def = testDefault())
{
    const QByteArray written = richedit::WriteRtf(doc, def);
    QTextDocument again;
    ASSERT_TRUE(richedit::ReadRtf(written, again, def));
    EXPECT_EQ(paragraphs(again), paragraphs(doc));
    EXPECT_EQ(richedit::WriteRtf(again, def), written);
}

inline QString family(const QTextCharFormat& f)
{
    const QStringList families = f.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : families.first();
}

inline bool isBold(const QTextCharFormat& f)
{
    return f.fontWeight() >= QFont::DemiBold;
}
