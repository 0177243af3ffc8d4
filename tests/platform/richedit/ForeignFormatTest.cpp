// Formats that files from other writers carry: read into the document, and written back with
// the same meaning.
#include "RtfTestHelpers.h"
#include "richedit/Formats.h"

#include <QAbstractTextDocumentLayout>

#include <cctype>
#include <functional>
#include <tuple>
#include <unistd.h>

namespace {

using richedit::detail::kRaiseProperty;
using richedit::detail::kUnderlineKindProperty;
using richedit::detail::Underline;

const QByteArray kTables = R"({\fonttbl{\f0\fswiss\fcharset0 Helvetica;}{\f1\froman\fcharset0 Times New Roman;})"
                           R"({\f2\fnil\fcharset128 MS Mincho;}{\f3\fnil\fcharset0 Noto Sans CJK JP;}})"
                           R"({\colortbl;\red255\green0\blue0;\red0\green128\blue0;\red255\green255\blue0;})";

QByteArray withTables(const QByteArray& body)
{
    return "{\\rtf1\\ansi\\deff0" + kTables + body + "}";
}

// What the formats of this table say about a character, in one comparable value.
struct Shown {
    QTextCharFormat::VerticalAlignment position = QTextCharFormat::AlignNormal;
    int raise = 0;
    QColor background;
    bool caps = false;
    Underline underline = Underline::None;
    bool operator==(const Shown&) const = default;
};

Shown shownAt(const QTextDocument& doc, const QString& needle)
{
    const QTextCharFormat f = formatAt(doc, needle);
    Shown s;
    s.position = f.verticalAlignment();
    s.raise = f.intProperty(kRaiseProperty);
    if (f.background().style() != Qt::NoBrush)
        s.background = f.background().color();
    s.caps = f.fontCapitalization() == QFont::AllUppercase;
    s.underline = richedit::detail::underlineOf(f, false);
    return s;
}

void PrintTo(const Shown& s, std::ostream* os)
{
    *os << "{position " << int(s.position) << ", raise " << s.raise << ", background "
        << (s.background.isValid() ? s.background.name().toStdString() : "none") << ", caps " << s.caps
        << ", underline " << int(s.underline) << "}";
}

// The control word, whole, with or without a parameter.
bool hasWord(const QByteArray& rtf, const char* word)
{
    const QByteArray w = QByteArray("\\") + word;
    for (qsizetype at = rtf.indexOf(w); at >= 0; at = rtf.indexOf(w, at + 1)) {
        const qsizetype end = at + w.size();
        if (end == rtf.size() || !std::isalpha(static_cast<unsigned char>(rtf[end])))
            return true;
    }
    return false;
}

Shown with(const std::function<void(Shown&)>& change)
{
    Shown s;
    change(s);
    return s;
}

TEST(RtfForeignFormats, ReadShownAndWrittenBack)
{
    const QColor red(255, 0, 0), green(0, 128, 0), yellow(255, 255, 0);
    struct Case {
        const char* name;
        QByteArray body;
        Shown expected;       // at "x"
        const char* written;  // the word our writer gives it, without its backslash
        QTextCharFormat::UnderlineStyle qtStyle = QTextCharFormat::NoUnderline;
    };
    using V = QTextCharFormat;
    const Case cases[] = {
        {"superscript", R"(a\super x\nosupersub b)", with([](Shown& s) { s.position = V::AlignSuperScript; }), "super"},
        {"subscript", R"(a{\sub x}b)", with([](Shown& s) { s.position = V::AlignSubScript; }), "sub"},
        {"super off", R"(\super a\super0 x)", Shown{}, nullptr},
        {"nosupersub ends a subscript", R"(\sub a\nosupersub x)", Shown{}, nullptr},
        {"raised by half-points", R"(a\up6 x\up0 b)", with([](Shown& s) { s.raise = 6; }), "up6"},
        {"lowered", R"(a\dn4 x\dn0 b)", with([](Shown& s) { s.raise = -4; }), "dn4"},
        {"up without a value", R"(a{\up x}b)", with([](Shown& s) { s.raise = 6; }), "up6"},
        {"highlight", R"(a\highlight3 x\highlight0 b)", with([&](Shown& s) { s.background = yellow; }), "highlight"},
        {"background cb", R"(a{\cb2 x}b)", with([&](Shown& s) { s.background = green; }), "highlight"},
        {"shading chcbpat", R"(a{\chcbpat1 x}b)", with([&](Shown& s) { s.background = red; }), "highlight"},
        {"highlight wins over shading", R"({\chcbpat1\highlight3 x})", with([&](Shown& s) { s.background = yellow; }),
         "highlight"},
        {"highlight0 is none", R"(\highlight1 a\highlight0 x)", Shown{}, nullptr},
        {"undeclared background is ignored", R"(\highlight2 a\highlight99 x)",
         with([&](Shown& s) { s.background = green; }), "highlight"},
        {"capitals", R"(a{\caps x}b)", with([](Shown& s) { s.caps = true; }), "caps"},
        {"capitals off", R"(\caps a\caps0 x)", Shown{}, nullptr},
        {"single underline", R"(a{\ul x}b)", with([](Shown& s) { s.underline = Underline::Single; }), "ul",
         V::SingleUnderline},
        {"double underline", R"(a{\uldb x}b)", with([](Shown& s) { s.underline = Underline::Double; }), "uldb",
         V::SingleUnderline},
        {"dotted underline", R"(a{\uld x}b)", with([](Shown& s) { s.underline = Underline::Dotted; }), "uld",
         V::DotLine},
        {"dashed underline", R"(a{\uldash x}b)", with([](Shown& s) { s.underline = Underline::Dash; }), "uldash",
         V::DashUnderline},
        {"dash-dot underline", R"(a{\uldashd x}b)", with([](Shown& s) { s.underline = Underline::DashDot; }), "uldashd",
         V::DashDotLine},
        {"dash-dot-dot underline", R"(a{\uldashdd x}b)", with([](Shown& s) { s.underline = Underline::DashDotDot; }),
         "uldashdd", V::DashDotDotLine},
        {"wavy underline", R"(a{\ulwave x}b)", with([](Shown& s) { s.underline = Underline::Wave; }), "ulwave",
         V::WaveUnderline},
        {"word underline", R"(a{\ulw x}b)", with([](Shown& s) { s.underline = Underline::Word; }), "ulw",
         V::SingleUnderline},
        {"thick underline", R"(a{\ulth x}b)", with([](Shown& s) { s.underline = Underline::Thick; }), "ulth",
         V::SingleUnderline},
        {"thick dotted underline", R"(a{\ulthd x}b)", with([](Shown& s) { s.underline = Underline::ThickDotted; }),
         "ulthd", V::DotLine},
        {"heavy wave underline", R"(a{\ulhwave x}b)", with([](Shown& s) { s.underline = Underline::HeavyWave; }),
         "ulhwave", V::WaveUnderline},
        {"double wave underline", R"(a{\ululdbwave x}b)", with([](Shown& s) { s.underline = Underline::DoubleWave; }),
         "ululdbwave", V::WaveUnderline},
        {"a kind with 0 is off", R"(\uldb a\uldb0 x)", Shown{}, nullptr},
        {"one kind replaces another", R"(\uldb a\ulwave x)", with([](Shown& s) { s.underline = Underline::Wave; }),
         "ulwave", V::WaveUnderline},
        {"plain resets them all", R"(\super\up3\highlight1\caps\uldb a\plain x)", Shown{}, nullptr},
        {"together", R"(a{\super\highlight1\caps\uld x}b)", with([&](Shown& s) {
             s.position = V::AlignSuperScript;
             s.background = red;
             s.caps = true;
             s.underline = Underline::Dotted;
         }),
         "uld", V::DotLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = readRtf(withTables(c.body));
        EXPECT_EQ(shownAt(*doc, "x"), c.expected);
        EXPECT_EQ(formatAt(*doc, "x").underlineStyle(), c.qtStyle);

        const QByteArray written = richedit::WriteRtf(*doc, testDefault());
        if (c.written) {
            EXPECT_TRUE(hasWord(written, c.written)) << written.constData();
        }
        const auto again = readRtf(written);
        EXPECT_EQ(shownAt(*again, "x"), c.expected) << written.constData();
        if (doc->toRawText().contains(u'b')) {
            EXPECT_EQ(shownAt(*again, "b"), Shown{}) << written.constData();
        }
        expectStableRoundTrip(*doc);
    }
}

TEST(RtfForeignFormats, RaiseShowsThroughTheBaselineOffset)
{
    const auto doc = readRtf(withTables(R"(\fs20 a\up5 x\dn5 y)"));
    EXPECT_DOUBLE_EQ(formatAt(*doc, "x").baselineOffset(), 25.0);  // 2.5 pt of a 10 pt font
    EXPECT_DOUBLE_EQ(formatAt(*doc, "y").baselineOffset(), -25.0);
    EXPECT_DOUBLE_EQ(formatAt(*doc, "a").baselineOffset(), 0.0);
}

// Block texts as the area shows them: the hidden marker takes no place.
QStringList shownParagraphs(const QTextDocument& doc)
{
    QStringList out = paragraphs(doc);
    for (QString& p : out)
        p.remove(QChar::ObjectReplacementCharacter);
    return out;
}

TEST(RtfForeignFormats, HiddenTextStaysHiddenAndIsWrittenBackHidden)
{
    struct Case {
        const char* name;
        QByteArray body;
        QStringList shown;
        QString hidden;  // of the first marker
    };
    const Case cases[] = {
        {"a hidden span", R"(Shown {\v hidden words }visible\par)", {"Shown visible"}, "hidden words "},
        {"v0 ends it", R"(Shown \v hidden\v0  visible\par)", {"Shown  visible"}, "hidden"},
        {"hidden at the end", R"(Shown{\v  hidden}\par)", {"Shown"}, " hidden"},
        {"hidden runs of several formats", R"(a{\v\b bold\i  italic}b\par)", {"ab"}, "bold italic"},
        {"hidden paragraph mark joins two paragraphs",
         R"(one{\v  gone\par}two\par three\par)",
         {"onetwo", "three"},
         QString(" gone") + QChar::ParagraphSeparator},
        {"a hidden paragraph",
         R"(one\par{\v secret\par}two\par)",
         {"one", "two"},
         QString("secret") + QChar::ParagraphSeparator},
        {"plain ends hidden text", R"(\v a\plain b\par)", {"b"}, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = readRtf(withTables(c.body));
        EXPECT_EQ(shownParagraphs(*doc), c.shown);
        const int at = doc->toRawText().indexOf(QChar::ObjectReplacementCharacter);
        ASSERT_GE(at, 0);
        QTextCursor cursor(doc.get());
        cursor.setPosition(at + 1);
        const QTextCharFormat marker = cursor.charFormat();
        EXPECT_TRUE(richedit::detail::isHiddenMarker(marker));
        EXPECT_EQ(marker.stringProperty(richedit::detail::kHiddenTextProperty), c.hidden);

        const QByteArray written = richedit::WriteRtf(*doc, testDefault());
        EXPECT_TRUE(hasWord(written, "v")) << written.constData();
        const auto again = readRtf(written);
        EXPECT_EQ(shownParagraphs(*again), c.shown) << written.constData();
        expectStableRoundTrip(*doc);
    }
}

TEST(RtfForeignFormats, HiddenRunsKeepTheirFormats)
{
    const auto doc = readRtf(withTables(R"(a{\v\b\cf1 bold red}{\v\f1  times}z\par)"));
    const QByteArray written = richedit::WriteRtf(*doc, testDefault());
    // Read back without \v: the hidden runs come out as they were formatted.
    QByteArray shown = written;
    shown.replace("\\v0", "").replace("\\v ", " ").replace("\\v\\", "\\");
    const auto revealed = readRtf(shown);
    EXPECT_EQ(paragraphs(*revealed), QStringList{"abold red timesz"}) << written.constData();
    EXPECT_TRUE(isBold(formatAt(*revealed, "bold")));
    EXPECT_EQ(formatAt(*revealed, "red").foreground().color(), QColor(255, 0, 0));
    EXPECT_FALSE(isBold(formatAt(*revealed, "times")));
    EXPECT_EQ(family(formatAt(*revealed, "times")), "Times New Roman");
    EXPECT_FALSE(isBold(formatAt(*revealed, "z")));
}

TEST(RtfForeignFormats, HiddenTextTakesNoRoomInTheLayout)
{
    ensureGuiApplication();
    const auto plain = readRtf(withTables(R"(\fs40 Shown visible\par)"));
    const auto hidden = readRtf(withTables(R"(\fs40 Shown {\v\fs80 hidden words that are long }visible\par)"));
    for (QTextDocument* doc : {plain.get(), hidden.get()})
        doc->setTextWidth(2000);
    EXPECT_GT(plain->idealWidth(), 50);
    // The marker splits the line's text in two, which may move the rounding by a pixel; the
    // hidden words themselves would take hundreds.
    EXPECT_NEAR(hidden->idealWidth(), plain->idealWidth(), 2);
    EXPECT_NEAR(hidden->size().height(), plain->size().height(), 0.5);
}

TEST(RtfForeignFormats, IndexAndContentsEntriesAreNotShown)
{
    EXPECT_EQ(readText(withTables(R"(Index{\xe {\v entry}} here{\xe\bxe Other} and{\tc Chapter one} {\tcn x}end)")),
              "Index here and end");
}

// The footnote markers of a document, in order: whether each has \chftn runs, and its text.
struct Note {
    QString text;
    bool numbered = false;
};

std::vector<Note> notesOf(const QTextDocument& doc)
{
    std::vector<Note> out;
    const QString raw = doc.toRawText();
    for (qsizetype at = 0; (at = raw.indexOf(QChar::ObjectReplacementCharacter, at)) >= 0; ++at) {
        QTextCursor cursor(const_cast<QTextDocument*>(&doc));
        cursor.setPosition(int(at + 1));
        const QTextCharFormat f = cursor.charFormat();
        if (!richedit::detail::isHiddenMarker(f) || !f.boolProperty(richedit::detail::kFootnoteProperty))
            continue;
        Note n{f.stringProperty(richedit::detail::kHiddenTextProperty)};
        const QVariantList runs = f.property(richedit::detail::kHiddenRunsProperty).toList();
        for (qsizetype i = 1; i < runs.size(); i += 2)
            n.numbered |= runs[i].value<QTextFormat>().boolProperty(richedit::detail::kFootnoteMarkProperty);
        out.push_back(n);
    }
    return out;
}

// The {\footnote ...} groups of RTF we wrote, one after another.
QByteArray noteGroups(const QByteArray& rtf)
{
    QByteArray out;
    for (qsizetype at = rtf.indexOf("{\\footnote"); at >= 0; at = rtf.indexOf("{\\footnote", at + 1)) {
        int depth = 0;
        for (qsizetype i = at; i < rtf.size(); ++i) {
            if (rtf[i] == '\\') {
                out += rtf.mid(i, 2);
                ++i;
                continue;
            }
            out += rtf[i];
            depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
            if (depth == 0)
                break;
        }
    }
    return out;
}

TEST(RtfForeignFormats, FootnotesStayOutOfTheSentence)
{
    const QChar par = QChar::ParagraphSeparator;
    struct Case {
        const char* name;
        QByteArray body;
        QString text;
        std::vector<QString> notes;  // as the note shows, its number included
        bool numbered;               // the first note has its own \chftn
    };
    const Case cases[] = {
        {"a note without star",
         R"(a footnote{\super\chftn}{\footnote\pard\plain{\super\chftn} Footnote text.\par Second footnote line.} and the sentence goes on.\par)",
         "a footnote1 and the sentence goes on.",
         {QString("1 Footnote text.") + par + "Second footnote line."},
         true},
        {"a starred note",
         R"(a note{\super \chftn{\*\footnote \chftn\pard\plain Text.\par}} goes on\par)",
         "a note1 goes on",
         {QString("1Text.") + par},
         true},
        {"marks are numbered",
         R"(one{\super\chftn}{\footnote x} two{\super\chftn}{\footnote y} end\par)",
         "one1 two2 end",
         {"x", "y"},
         false},
        {"notes count without marks",
         R"(a{\footnote \chftn  x}b{\footnote \chftn  y}c\par)",
         "abc",
         {"1 x", "2 y"},
         true},
        {"plain and pard in the note",
         R"(\b bold{\super\chftn}{\footnote\pard\plain\fs40 big\par\pard\plain after} tail\par next\par)",
         "bold1 tail\nnext",
         {QString("big") + par + "after"},
         false},
        {"a note inside a note is dropped", R"(x{\footnote a{\footnote b}c}y\par)", "xy", {"ac"}, false},
        {"an unclosed note", R"(x{\footnote a\par b)", "x", {QString("a") + par + "b"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = readRtf(withTables(c.body));
        // Twice: what one load and save keeps, a second keeps as well.
        for (int pass = 0; pass < 3; ++pass) {
            SCOPED_TRACE(pass);
            EXPECT_EQ(shownParagraphs(*doc).join(u'\n'), c.text);
            const std::vector<Note> notes = notesOf(*doc);
            ASSERT_EQ(notes.size(), c.notes.size());
            for (std::size_t i = 0; i < notes.size(); ++i)
                EXPECT_EQ(notes[i].text, c.notes[i]);
            EXPECT_EQ(notes[0].numbered, c.numbered);
            if (pass == 2)
                break;
            const QByteArray written = richedit::WriteRtf(*doc, testDefault());
            EXPECT_EQ(written.count("{\\footnote"), qsizetype(c.notes.size())) << written.constData();
            EXPECT_EQ(hasWord(noteGroups(written), "chftn"), c.numbered) << written.constData();
            EXPECT_FALSE(hasWord(written, "v")) << written.constData();
            doc = readRtf(written);
        }
    }
    const auto doc = readRtf(withTables(R"(a{\super\chftn}{\footnote x}\par)"));
    EXPECT_EQ(formatAt(*doc, "1").verticalAlignment(), QTextCharFormat::AlignSuperScript);
}

TEST(RtfForeignFormats, FootnoteTextKeepsItsFormats)
{
    const auto doc =
        readRtf(withTables(R"(a{\super\chftn}{\footnote\pard\plain{\super\chftn} plain {\b bold} {\cf1 red}} b\par)"));
    const QByteArray written = richedit::WriteRtf(*doc, testDefault());
    // With the note's group taken apart, its text shows in the sentence as it was formatted.
    QByteArray opened = written;
    opened.replace("{\\footnote", "{");
    const auto shown = readRtf(opened);
    // The mark in the sentence is written as the automatic mark too, so the opened note numbers on.
    EXPECT_EQ(paragraphs(*shown), QStringList{"a12 plain bold red b"}) << written.constData();
    EXPECT_TRUE(isBold(formatAt(*shown, "bold")));
    EXPECT_FALSE(isBold(formatAt(*shown, "plain")));
    EXPECT_EQ(formatAt(*shown, "red").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatAt(*shown, " b").verticalAlignment(), QTextCharFormat::AlignNormal);
    EXPECT_EQ(formatAt(*shown, " b").foreground().color(), formatAt(*shown, "a").foreground().color());
}

TEST(RtfForeignFormats, UnicodePairShowsItsUnicodeHalf)
{
    EXPECT_EQ(readText(withTables(R"(a {\upr{ANSI text}{\*\ud{caf\u233?}}} b)")), QString::fromUtf8("a café b"));
    EXPECT_EQ(readText(withTables(R"({\upr ANSI {\*\ud Unicode}}end)")), "Unicodeend");
    // Word names fonts this way.
    const auto doc = readRtf(
        R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}{\upr{\f1\fnil\fcharset128 \'82\'6c\'82\'72 Mincho;}{\*\ud{\f1\fnil\fcharset128 \u65325?\u65331? Mincho;}}}}\f1 x})");
    EXPECT_EQ(family(formatAt(*doc, "x")), QString::fromUtf8("ＭＳ Mincho"));
    // \ud outside a pair is a destination of its own.
    EXPECT_EQ(readText(withTables(R"(a{\*\ud b}c)")), "ac");
}

TEST(RtfForeignFormats, ByteOrderMarkAndSpaceBeforeRtf)
{
    const QByteArray cases[] = {
        "\xEF\xBB\xBF{\\rtf1 x}", "\xEF\xBB\xBF \r\n{\\rtf1 x}", "{ \\rtf1 x}", "{\r\n\\rtf1 x}", "{\t \\urtf1 x}",
    };
    for (const QByteArray& data : cases) {
        SCOPED_TRACE(data.constData());
        EXPECT_EQ(readText(data), "x");
    }
}

TEST(RtfForeignFormats, AssociatedPropertiesGovernTheirScripts)
{
    struct RunCheck {
        const char* needle;
        QString family;
        double points;
        bool bold, italic;
    };
    struct Case {
        const char* name;
        QByteArray rtf;
        QString text;
        std::vector<RunCheck> runs;
    };
    const QByteArray lo =
        R"({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Liberation Serif;}{\f5\fnil\fcharset0 DejaVu Sans;}{\f6\fnil\fcharset0 Noto Sans CJK JP;}})"
        R"(\pard\plain \rtlch\af5\afs24 \ltrch\hich\af0\loch\f0\fs24\dbch\af5 )";
    const Case cases[] = {
        {"LibreOffice: Asian properties under dbch",
         lo +
             R"({\rtlch\afs40\ai\ab \ltrch\loch\fs40\i\b\dbch\af6\loch Big }{\rtlch\afs40\ai\ab \ltrch\dbch\afs40\i\ab\af6\dbch \u26085\'3f\u26412\'3f\u35486\'3f }{\rtlch\afs40\ai\ab \ltrch\loch\fs40\i\b\dbch\af6\loch bold}{\loch  after.}\par})",
         QString::fromUtf8("Big 日本語 bold after."),
         {{"Big", "Liberation Serif", 20, true, true},
          {"日本語", "Noto Sans CJK JP", 20, true, true},
          {"語 ", "Noto Sans CJK JP", 20, true, true},
          {"bold", "Liberation Serif", 20, true, true},
          {"after", "Liberation Serif", 12, false, false}}},
        {"LibreOffice: the paragraph's Asian font for CJK text in a Latin run",
         lo + R"({\loch Latin \u26085\'3f\u26412\'3f text}\par})",
         QString::fromUtf8("Latin 日本 text"),
         {{"Latin", "Liberation Serif", 12, false, false},
          {"日本", "DejaVu Sans", 12, false, false},
          {"text", "Liberation Serif", 12, false, false}}},
        {"complex-script properties for Hebrew only",
         R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}{\f1 David;}}{\rtlch\af1\afs32\ab \ltrch\f0\fs20 abc \u1513?\u1500?\u1493?\u1501? def}})",
         QString::fromUtf8("abc שלום def"),
         {{"abc", "Arial", 10, false, false}, {"שלום", "David", 16, true, false}, {"def", "Arial", 10, false, false}}},
        {"Word: Latin fonts named under loch and hich, the Asian one as the run's own",
         R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}{\f13\fnil\fcharset134 SimSun;}}{\loch\af0\hich\af0\dbch\f13 abc \'d6\'d0\'ce\'c4}})",
         QString::fromUtf8("abc 中文"),
         {{"abc", "Times New Roman", 12, false, false}, {"中文", "SimSun", 12, false, false}}},
        {"associated bold off",
         lo + R"({\dbch\ab\ab0 \u26085\'3f}\par})",
         QString::fromUtf8("日"),
         {{"日", "DejaVu Sans", 12, false, false}}},
        {"plain drops the associated properties",
         lo + R"(\dbch\afs60\ab\plain\dbch \u26085\'3f\par})",
         QString::fromUtf8("日"),
         {{"日", "Liberation Serif", 12, false, false}}},
        {"a group restores them",
         lo + R"({\dbch\afs60 \u26085\'3f}\u26412\'3f\par})",
         QString::fromUtf8("日本"),
         {{"日", "DejaVu Sans", 30, false, false}, {"本", "DejaVu Sans", 12, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = readRtf(c.rtf);
        EXPECT_EQ(paragraphs(*doc).join(u'\n'), c.text);
        for (const RunCheck& r : c.runs) {
            SCOPED_TRACE(r.needle);
            const QString needle = QString::fromUtf8(r.needle);
            const int at = doc->toRawText().indexOf(needle);
            ASSERT_GE(at, 0);
            for (int i = 0; i < needle.size(); ++i) {
                QTextCursor cursor(doc.get());
                cursor.setPosition(at + i + 1);
                const QTextCharFormat f = cursor.charFormat();
                EXPECT_EQ(family(f), r.family) << i;
                EXPECT_DOUBLE_EQ(f.fontPointSize(), r.points) << i;
                EXPECT_EQ(isBold(f), r.bold) << i;
                EXPECT_EQ(f.fontItalic(), r.italic) << i;
            }
        }
        expectStableRoundTrip(*doc);
    }
}

// Sizes stay within what the control accepted, 1638 pt, and thousands of huge paragraphs read
// in bounded time.
TEST(RtfForeignFormats, HugeFontsReadInBoundedTime)
{
    for (const int halfPoints : {3000, 99999}) {
        SCOPED_TRACE(halfPoints);
        QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs" + QByteArray::number(halfPoints) + " ";
        for (int i = 0; i < 4000; ++i)
            rtf += "x\\par ";
        rtf += "}";
        QTextDocument doc;
        ::alarm(60);  // a read that hangs ends the run here
        ASSERT_TRUE(richedit::ReadRtf(rtf, doc, testDefault()));
        ::alarm(0);
        EXPECT_EQ(doc.blockCount(), 4000);
        const double points = std::min(halfPoints / 2.0, 1638.0);
        EXPECT_DOUBLE_EQ(formatAt(doc, "x").fontPointSize(), points);
        EXPECT_DOUBLE_EQ(doc.lastBlock().charFormat().fontPointSize(), points);
    }
}

TEST(RtfForeignFormats, MacCodePages)
{
    struct Case {
        const char* name;
        QByteArray rtf;
        const char* text;
    };
    const QByteArray readMe = R"(\'82\'a8\'93\'c7\'82\'dd\'82\'ad\'82\'be\'82\'b3\'82\'a2)";
    const Case cases[] = {
        {"mac document, Roman", R"({\rtf1\mac\deff0{\fonttbl{\f0\fswiss Helvetica;}}caf\'8e \'a5 \'d2x\'d3})",
         "café • “x”"},
        {"ansicpg10000", R"({\rtf1\ansi\ansicpg10000{\fonttbl{\f0 Helvetica;}}caf\'8e})", "café"},
        {"Mac Japanese document", "{\\rtf1\\mac\\ansicpg10001\\deff0{\\fonttbl{\\f0\\fnil Osaka;}}" + readMe + "}",
         "お読みください"},
        {"Mac Japanese font charset",
         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fnil\\fcharset78 Osaka;}}a\\f1 " + readMe + "}",
         "aお読みください"},
        {"fcharset128 in a Mac document",
         "{\\rtf1\\mac\\ansicpg10001{\\fonttbl{\\f0\\fnil\\fcharset128 Osaka;}}\\f0 " + readMe + "}", "お読みください"},
        {"Mac document's fonts of charset 0 follow its page",
         "{\\rtf1\\mac\\ansicpg10001{\\fonttbl{\\f0\\fnil\\fcharset0 Osaka;}}\\f0 " + readMe + "}", "お読みください"},
        {"Mac Japanese single bytes", R"({\rtf1\mac\ansicpg10001{\fonttbl{\f0 Osaka;}}\'fd\'fe\'ff\'80\'82\'a8})",
         "©™…\\お"},
        {"Mac Cyrillic", R"({\rtf1\ansi{\fonttbl{\f0\fcharset89 Geneva CY;}}\f0\'80\'e0})", "Аа"},
        {"Mac Central European", R"({\rtf1\ansi\ansicpg10029{\fonttbl{\f0 Geneva CE;}}\'8a\'84})", "äĄ"},
        {"Mac Roman charset in a Windows document", R"({\rtf1\ansi{\fonttbl{\f0\fcharset77 Geneva;}}\f0 \'8e})", "é"},
        {"Mac Traditional Chinese", R"({\rtf1\mac\ansicpg10002 \'a4\'a4})", "中"},
        {"Mac Korean", R"({\rtf1\mac\ansicpg10003 \'b0\'a1})", "가"},
        {"Mac Simplified Chinese", R"({\rtf1\mac\ansicpg10008 \'d6\'d0})", "中"},
        {"Mac Simplified Chinese charset", R"({\rtf1\ansi{\fonttbl{\f0\fcharset80 STSong;}}\f0\'d6\'d0})", "中"},
        {"Mac Ukrainian", R"({\rtf1\mac\ansicpg10017 \'a2\'b6})", "Ґґ"},
        {"Mac Icelandic", R"({\rtf1\mac\ansicpg10079 \'de\'df})", "Þþ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readText(c.rtf), QString::fromUtf8(c.text));
    }
}

}  // namespace
