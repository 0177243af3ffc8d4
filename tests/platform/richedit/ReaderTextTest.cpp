// What text the reader makes of RTF: control words and symbols, destinations, Unicode.
#include "RtfTestHelpers.h"

namespace {

// One reader case: a label that SCOPED_TRACE shows on failure, the input bytes and the text
// expected back. The input is a QByteArray so that cases built with QByteArrayLiteral can keep
// zero bytes inside and after the group.
struct TextCase {
    const char* name;
    QByteArray rtf;
    const char* expected;  // UTF-8; paragraphs joined by '\n', line breaks as '|'
};

// Each case goes through readText, which reads the bytes into a fresh document, expects ReadRtf to
// succeed and joins the paragraphs with '\n'. A failing case names itself through the trace and
// does not stop the cases after it.
void expectTexts(const std::initializer_list<TextCase>& cases)
{
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readText(c.rtf), QString::fromUtf8(c.expected));
    }
}

TEST(RtfReaderText, ControlWordsAndSymbols)
{
    // Delimiters, symbols and escapes are checked here. In "\b  two" only the first space ends the
    // word, so " two" keeps one space. The bytes \'81, \'8d, \'8f, \'90 and \'9d have no
    // Windows-1252 character and are expected back as the control characters of the same code.
    // Anything after the closing brace of the first group is dropped, including a second whole
    // group.
    expectTexts({
        {"plain text", R"({\rtf1 Hello world})", "Hello world"},
        {"one delimiter space is consumed, the next is text", R"({\rtf1\b  two})", " two"},
        {"a non-letter ends a word and is kept", R"({\rtf1\b0,x})", ",x"},
        {"bare CR and LF are ignored", "{\\rtf1 a\r\nb\rc\nd}", "abcd"},
        {"CR LF can delimit a word", "{\\rtf1\\b\r\nx}", "x"},
        {"escaped backslash and braces", R"({\rtf1 \\ \{ \}})", "\\ { }"},
        {"no-break space, soft hyphen, no-break hyphen", R"({\rtf1 a\~b\-c\_d})", "a\u00A0b\u00ADc\u2011d"},
        {"a space after a symbol is text", R"({\rtf1 a\~ b})", "a\u00A0 b"},
        {"backslash before a line end is a paragraph end", "{\\rtf1 a\\\nb\\\r\nc}", "a\nb\nc"},
        {"par, line and tab", R"({\rtf1 a\par b\line c\tab d})", "a\nb|c\td"},
        {"the last par ends the last paragraph", R"({\rtf1 a\par})", "a"},
        {"a second last par leaves an empty paragraph", R"({\rtf1 a\par\par})", "a\n"},
        {"page, sect and column end paragraphs", R"({\rtf1 a\page b\sect c\column d})", "a\nb\nc\nd"},
        {"hex escapes of either case", R"({\rtf1 caf\'e9 caf\'E9})", "café café"},
        {"Windows-1252 upper half with its five unassigned bytes", R"({\rtf1\'80\'81\'8d\'8f\'90\'9d\'9f\'a0})",
         "€\u0081\u008D\u008F\u0090\u009DŸ\u00A0"},
        {"symbol words", R"({\rtf1\lquote a\rquote  \ldblquote b\rdblquote \emdash\endash\bullet})", "‘a’ “b”—–•"},
        {"unknown words are ignored", R"({\rtf1\foo123 x\bar-5 y\zz})", "xy"},
        {"text after the final brace is ignored", QByteArrayLiteral("{\\rtf1 a}b{\\rtf1 c}\r\n\0"), "a"},
        {"white space before the opening brace", " \r\n\t{\\rtf1 a}", "a"},
        {"a zero byte in text is dropped", QByteArrayLiteral("{\\rtf1 a\0b}"), "ab"},
        {"UTF-8 RTF", "{\\urtf1 caf\xc3\xa9 \\'c3\\'a9}", "café é"},
    });
}

TEST(RtfReaderText, DestinationsFlatten)
{
    // Skipped destinations drop all their text, even nested groups and escaped braces. Fields keep
    // \fldrslt and objects keep \result. In "\bin3 {}\b" the three bytes "{}\" are data, so the
    // following "b" is text and the result is "ab". Inside \*\blob, "\bin2 }{" takes "}{" as data,
    // so "x}" stays in the blob and only "y" shows. Each \cell becomes a tab and each \row or
    // \nestrow ends a paragraph, while \nonesttables content is dropped.
    expectTexts({
        {"starred unknown destination", R"({\rtf1{\*\foo secret {nested \} still}}visible})", "visible"},
        {"style sheet, info, lists, picture",
         R"({\rtf1{\stylesheet{\s0 Normal;}}{\info{\title T}{\author A}}{\listtable{\list x}}{\listoverridetable y}{\pict\wmetafile8 0102ff}text})",
         "text"},
        {"field keeps its result", R"({\rtf1 see {\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt {\ul here}}} now})",
         "see here now"},
        {"unstarred field instruction", R"({\rtf1 p{\field{\fldinst PAGE}{\fldrslt 3}}})", "p3"},
        {"field without result", R"({\rtf1 a{\field{\*\fldinst PAGE}}b})", "ab"},
        {"object keeps only its result",
         R"({\rtf1 a{\object\objemb{\*\objclass Paint}{\*\objdata 0102}{\result {\pict 00}shown}}b})", "ashownb"},
        {"object without result", R"({\rtf1 a{\object\objemb{\*\objdata 01} junk}b})", "ab"},
        {"picture in both forms", R"({\rtf1 a{\*\shppict{\pict\pngblip 89}}{\nonshppict{\pict\wmetafile8 01}}b})",
         "ab"},
        {"table rows become paragraphs, cells end in tabs",
         R"({\rtf1\trowd\cellx1000\cellx2000 A1\cell B1\cell\row\trowd\cellx1000 A2\cell\row})", "A1\tB1\t\nA2\t"},
        {"nested cells and the fallback of nested tables", R"({\rtf1 x\nestcell{\nonesttables y\par}z\nestrow w})",
         "x\tz\nw"},
        {"cell without a row definition", R"({\rtf1 a\cell b})", "a\tb"},
        {"list text kept, bullet definition skipped", R"({\rtf1{\pntext\'b7\tab}{\*\pn\pnlvlblt{\pntxtb\'b7}}item})",
         "·\titem"},
        {"headers and footers", R"({\rtf1{\header head}{\footerl foot}body})", "body"},
        {"binary data is not text, braces in it mean nothing", R"({\rtf1 a\bin3 {}\b})", "ab"},
        {"binary data inside a skipped destination", R"({\rtf1{\*\blob\bin2 }{x}y})", "y"},
    });
}

TEST(RtfReaderText, Unicode)
{
    expectTexts({
        {"the character after the fallback is kept", R"({\rtf1 \u233?e})", "ée"},
        {"no fallback under uc0", R"({\rtf1\uc0\u233 e})", "ée"},
        {"two fallback characters under uc2", R"({\rtf1\uc2\u233??e})", "ée"},
        {"fallback as a hex escape", R"({\rtf1\u233\'e9e})", "ée"},
        {"fallback as a control word", R"({\rtf1\u233\par e})", "ée"},
        {"fallback as a control symbol", R"({\rtf1\u233\~e})", "ée"},
        {"fallback as a binary blob", R"({\rtf1\u233\bin2 ??e})", "ée"},
        {"the delimiter space is not the fallback", R"({\rtf1\u233 ?e})", "ée"},
        {"negative parameter", R"({\rtf1\u-3913?})", "\uF0B7"},
        {"surrogate pair, signed", R"({\rtf1\u-10179?\u-8704?})", "😀"},
        {"surrogate pair, unsigned", R"({\rtf1\u55357?\u56832?})", "😀"},
        {"lone high surrogate", R"({\rtf1\u55357?x})", "\uFFFDx"},
        {"lone low surrogate", R"({\rtf1\u56832?x})", "\uFFFDx"},
        {"reversed surrogates", R"({\rtf1\u56832?\u55357?})", "\uFFFD\uFFFD"},
        {"high surrogate at the end", R"({\rtf1 x\u55357?})", "x\uFFFD"},
        {"beyond 16 bits", R"({\rtf1\u70000?x\u-70000?y})", "\uFFFDx\uFFFDy"},
        {"U+0000 is dropped", R"({\rtf1 a\u0?b})", "ab"},
        {"the skip ends at an opening brace", R"({\rtf1\uc3\u233?{x}y})", "éxy"},
        {"the skip ends at a closing brace", R"({\rtf1{\uc3\u233?}xy})", "éxy"},
        {"uc is scoped to its group", R"({\rtf1{\uc2 }\u233?e})", "ée"},
        {"huge uc", R"({\rtf1\uc2147483647\u233 abc\par def{}x})", "éx"},
        {"negative uc", R"({\rtf1\uc-5\u233 e})", "ée"},
    });
}

TEST(RtfReaderText, DetectionLeavesNonRtfUntouched)
{
    // Each input here must be refused, so these cover no brace first, a missing backslash, upper
    // case, a byte before the brace, a BOM, and text before the control word.
    const QByteArray notRtf[] = {
        "",
        "hello",
        "{rtf1 x}",
        "{\\rt",
        "{\\RTF1 x}",
        "x{\\rtf1 y}",
        "\xEF\xBB\xBF",
        "\xEF\xBB\xBFhello",
        "{ x\\rtf1 y}",
    };
    // On refusal, the document that already held "before" must be left unchanged.
    for (const QByteArray& data : notRtf) {
        SCOPED_TRACE(data.constData());
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("before"));
        EXPECT_FALSE(richedit::ReadRtf(data, doc, testDefault()));
        EXPECT_EQ(doc.toPlainText(), QStringLiteral("before"));
    }
    // A bare "{\rtf" with no version and no closing brace is still taken as RTF, and it empties
    // the document.
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("before"));
    EXPECT_TRUE(richedit::ReadRtf("{\\rtf", doc, testDefault()));
    EXPECT_EQ(doc.toPlainText(), QString());
}

TEST(RtfReaderText, LoadReplacesContentAndKeepsUndoSetting)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("one\ntwo\nthree"));
    ASSERT_TRUE(doc.isUndoRedoEnabled());
    // The three paragraphs written before must be replaced by the loaded one, not added to.
    ASSERT_TRUE(richedit::ReadRtf(R"({\rtf1 new})", doc, testDefault()));
    EXPECT_EQ(paragraphs(doc), QStringList{QStringLiteral("new")});
    // Loading must leave undo switched on, yet leave nothing to undo.
    EXPECT_TRUE(doc.isUndoRedoEnabled());
    EXPECT_FALSE(doc.isUndoAvailable());
}

}  // namespace
