#include "richedit/CodePages.h"
#include "richedit/Formats.h"
#include "richedit/Pieces.h"
#include "richedit/Rtf.h"
#include "text/Cp1252.h"

#include <QFont>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace richedit {
namespace {

using detail::Position;
using detail::Underline;

struct RunProps {
    bool image = false;
    int font = -1;
    int halfPoints = -1;
    int color = 0;       // 0 is auto
    int background = 0;  // 0 is none
    int raise = 0;
    Underline underline = Underline::None;
    Position position = Position::Normal;
    bool bold = false, italic = false, strike = false, caps = false, smallCaps = false, hidden = false;
};

constexpr std::string_view kUnderlineWords[] = {
    "ulnone", "ul",      "uldb",  "uld",      "uldash",    "uldashd",    "uldashdd",  "ulwave",  "ulw",
    "ulth",   "ulldash", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ulhwave", "ululdbwave",
};
static_assert(std::size(kUnderlineWords) == std::size_t(Underline::DoubleWave) + 1);

constexpr std::string_view kFontKindWords[] = {"fnil",    "froman", "fswiss", "fmodern",
                                               "fscript", "fdecor", "ftech",  "fbidi"};
static_assert(std::size(kFontKindWords) == std::size_t(detail::FontKind::Bidi) + 1);

struct ParaProps {
    int align = 0;  // 0 left, 1 centre, 2 right, 3 justified
    int left = 0, right = 0, first = 0;
    int before = 0, after = 0, line = 0;  // twips, \sl as RTF gives it
    bool lineMultiple = false;
    QList<int> tabs;  // detail::packTab values
    bool operator==(const ParaProps&) const = default;
};

QList<int> tabsOf(const QTextBlockFormat& f)
{
    if (f.hasProperty(detail::kTabStopsProperty))
        return f.property(detail::kTabStopsProperty).value<QList<int>>();
    QList<int> tabs;
    for (const QTextOption::Tab& t : f.tabPositions()) {
        detail::TabStop stop;
        stop.position = detail::pixelsToTwips(t.position);
        stop.kind = t.type == QTextOption::RightTab ? detail::TabKind::Right
            : t.type == QTextOption::CenterTab      ? detail::TabKind::Center
            : t.type == QTextOption::DelimiterTab   ? detail::TabKind::Decimal
                                                    : detail::TabKind::Left;
        tabs << detail::packTab(stop);
    }
    return tabs;
}

ParaProps paraOf(const QTextBlockFormat& f)
{
    ParaProps p;
    const Qt::Alignment h = f.alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
    p.align = h == Qt::AlignHCenter                       ? 1
        : (h == Qt::AlignRight || h == Qt::AlignTrailing) ? 2
        : h == Qt::AlignJustify                           ? 3
                                                          : 0;
    p.left = detail::pixelsToTwips(f.leftMargin());
    p.right = detail::pixelsToTwips(f.rightMargin());
    p.first = detail::pixelsToTwips(f.textIndent());
    p.before = std::max(0, detail::pixelsToTwips(f.topMargin()));
    p.after = std::max(0, detail::pixelsToTwips(f.bottomMargin()));
    const qreal height = f.lineHeight();
    switch (f.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        p.line = std::isnan(height) ? 0 : qRound(std::clamp<qreal>(height * 2.4, 0, detail::kMaxTwips));
        p.lineMultiple = p.line > 0;
        break;
    case QTextBlockFormat::MinimumHeight:
        p.line = std::max(0, detail::pixelsToTwips(height));
        break;
    case QTextBlockFormat::FixedHeight:
        p.line = -std::max(0, detail::pixelsToTwips(height));
        break;
    default:
        break;
    }
    p.tabs = tabsOf(f);
    return p;
}

// Tokens of RTF with the delimiter and line-break rules: a space only where text follows a
// control word, and CR LF only before a backslash or a brace, or after a delimiter space.
class RtfSink {
public:
    explicit RtfSink(QByteArray& out) : out_(out) { }

    void word(std::string_view w)
    {
        beforeControl();
        out_ += '\\';
        out_.append(w.data(), qsizetype(w.size()));
        delimit_ = true;
    }
    void word(std::string_view w, int n)
    {
        word(w);
        out_ += QByteArray::number(n);
    }
    // Markup written as it stands; it must start with a backslash, a brace or a delimiter space.
    void raw(std::string_view s)
    {
        beforeControl();
        out_.append(s.data(), qsizetype(s.size()));
        delimit_ = false;
    }
    void lineBreak() { break_ = true; }

    // How text is written from here on: 1252 as bytes of that page, a symbol page as the bytes of
    // its font, 0 as ASCII with everything else as \u (for fonts of other character sets).
    void setPage(int page) { page_ = page; }

    void character(char16_t c)
    {
        if (detail::isSymbolCodePage(page_)) {
            if (const int b = detail::symbolByte(page_, c); b >= 0)
                byte(b);
            else
                unicode(c);
        } else if (c < 0x80 || (page_ == 1252 && text::Cp1252Byte(c) >= 0)) {
            byte(c < 0x80 ? int(c) : text::Cp1252Byte(c));
        } else {
            unicode(c);
        }
    }

    // `paragraphEnds`: U+2028 ends a paragraph, as in a grouped plain text.
    void text(const QString& s, bool paragraphEnds = false)
    {
        for (qsizetype i = 0; i < s.size(); ++i) {
            const char16_t c = s[i].unicode();
            if (c == u'\t') {
                word("tab");
            } else if (c == QChar::LineSeparator) {
                word(paragraphEnds ? "par" : "line");
            } else if (c == QChar::ParagraphSeparator) {
                word("par");
            } else if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode()) &&
                       detail::isSymbolCodePage(page_) &&
                       detail::symbolByte(page_, QChar::surrogateToUcs4(c, s[i + 1].unicode())) >= 0) {
                byte(detail::symbolByte(page_, QChar::surrogateToUcs4(c, s[i + 1].unicode())));
                ++i;
            } else if (c != 0) {
                character(c);
            }
        }
    }

private:
    void unicode(char16_t c)
    {
        word("u", int(static_cast<short>(c)));
        out_ += '?';
        delimit_ = false;
    }

    void byte(int b)
    {
        const char c = char(b);
        if (c == '\\' || c == '{' || c == '}') {
            beforeControl();
            out_ += '\\';
            out_ += char(c);
            delimit_ = false;
        } else if (b >= 0x20 && b < 0x7F) {
            if (delimit_) {
                out_ += ' ';
                delimit_ = false;
            }
            if (break_) {
                out_ += "\r\n";
                break_ = false;
            }
            out_ += c;
        } else {
            beforeControl();
            static constexpr char hex[] = "0123456789abcdef";
            const char escape[4] = {'\\', '\'', hex[(b >> 4) & 15], hex[b & 15]};
            out_.append(escape, 4);
            delimit_ = false;
        }
    }

    void beforeControl()
    {
        if (break_) {
            out_ += "\r\n";
            break_ = false;
        }
        delimit_ = false;
    }

    QByteArray& out_;
    bool delimit_ = false;
    bool break_ = false;
    int page_ = 1252;
};

// A font table entry: the name with the character set, kind and pitch that the file gave it.
struct FontDecl {
    QString name;
    int charset = 0;
    int kind = 0;    // a detail::FontKind
    int pitch = -1;  // -1: none
    bool operator==(const FontDecl&) const = default;
};

size_t qHash(const FontDecl& f, size_t seed = 0)
{
    return qHashMulti(seed, f.name, f.charset, f.kind, f.pitch);
}

// How a font's text is written (see RtfSink::setPage).
int pageOf(const FontDecl& f)
{
    if (f.charset == 0)
        return 1252;
    if (f.charset == 2) {
        const int symbols = detail::symbolCodePage(f.name);
        return symbols ? symbols : 1252;  // bytes of fonts we know no characters of were read as 1252
    }
    return 0;
}

class Writer {
public:
    Writer(const QTextDocument& doc, const DefaultFormat& def) : doc_(doc), def_(def)
    {
        fonts_.push_back(FontDecl{def.family});
        fontIndex_.insert(fonts_.back(), 0);
    }

    QByteArray run()
    {
        formats_ = doc_.allFormats();
        QByteArray body;
        body.reserve(doc_.characterCount() + 256);
        writeBody(body);

        QByteArray out;
        out.reserve(body.size() + 512);
        RtfSink sink(out);
        sink.raw("{");
        sink.word("rtf", 1);
        sink.word("ansi");
        sink.word("ansicpg", 1252);
        sink.word("deff", 0);
        sink.word("deflang", 1033);
        sink.raw("{");
        sink.word("fonttbl");
        for (qsizetype i = 0; i < qsizetype(fonts_.size()); ++i) {
            const FontDecl& font = fonts_[std::size_t(i)];
            sink.raw("{");
            sink.word("f", int(i));
            sink.word(kFontKindWords[std::size_t(font.kind)]);
            sink.word("fcharset", font.charset);
            if (font.pitch >= 0)
                sink.word("fprq", font.pitch);
            // Names of other character sets as \u, which a reader takes in any page.
            sink.setPage(font.charset == 0 || font.charset == 2 ? 1252 : 0);
            sink.text(detail::cleanFontName(font.name));
            sink.setPage(1252);
            sink.raw(";}");
        }
        sink.raw("}");
        if (!colors_.empty())
            out += "\r\n";
        if (!colors_.empty()) {
            sink.raw("{");
            sink.word("colortbl");
            sink.raw(" ;");
            for (const QRgb c : colors_) {
                sink.word("red", qRed(c));
                sink.word("green", qGreen(c));
                sink.word("blue", qBlue(c));
                sink.raw(";");
            }
            sink.raw("}");
        }
        out += "\r\n";
        out += body;
        out += "\r\n";
        return out;
    }

private:
    void writeBody(QByteArray& body)
    {
        RtfSink sink(body);
        sink.word("viewkind", 4);
        sink.word("uc", 1);
        bool first = true;
        ParaProps para;
        for (QTextBlock block = doc_.begin(); block.isValid(); block = block.next()) {
            // a paragraph held in pieces is written as one
            const bool joined = IsJoined(block);
            const bool runsOn = IsJoined(block.next());
            const ParaProps p = joined ? para : paraOf(block.blockFormat());
            if (first || !(p == para))
                writePara(sink, p);
            first = false;
            para = p;
            bool wrote = false;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                const QTextCharFormat f = frag.charFormat();
                if (detail::isHiddenMarker(f)) {
                    for (qsizetype i = 0; i < frag.length(); ++i) {
                        if (f.boolProperty(detail::kFootnoteProperty))
                            writeNote(sink, f);
                        else
                            writeHidden(sink, f);
                    }
                    wrote = true;
                    continue;
                }
                const RunProps& props = propsOf(frag.charFormatIndex());
                if (props.image)
                    continue;
                writeChanges(sink, props);
                if (f.hasProperty(detail::kFootnoteMarkProperty))
                    sink.word("chftn");  // the number is the reader's to give
                else
                    sink.text(frag.text(), f.boolProperty(detail::kParagraphEndsProperty));
                wrote = true;
            }
            if (runsOn)
                continue;
            if (!wrote && !joined)
                writeChanges(sink, propsOf(block.charFormatIndex()));
            if (cur_.hidden) {
                RunProps shown = cur_;
                shown.hidden = false;
                writeChanges(sink, shown);
            }
            sink.word("par");
            sink.lineBreak();
        }
        sink.raw("}");
    }

    static void writePara(RtfSink& sink, const ParaProps& p)
    {
        sink.word("pard");
        static constexpr std::string_view aligns[] = {"ql", "qc", "qr", "qj"};
        if (p.align != 0)
            sink.word(aligns[p.align]);
        if (p.left != 0)
            sink.word("li", p.left);
        if (p.right != 0)
            sink.word("ri", p.right);
        if (p.first != 0)
            sink.word("fi", p.first);
        if (p.before != 0)
            sink.word("sb", p.before);
        if (p.after != 0)
            sink.word("sa", p.after);
        if (p.line != 0) {
            sink.word("sl", p.line);
            sink.word("slmult", p.lineMultiple ? 1 : 0);
        }
        static constexpr std::string_view kinds[] = {"", "tqc", "tqr", "tqdec", ""};
        static constexpr std::string_view leaders[] = {"", "tldot", "tlmdot", "tlhyph", "tlul", "tlth", "tleq"};
        for (const int packed : p.tabs) {
            const detail::TabStop t = detail::unpackTab(packed);
            if (!kinds[std::size_t(t.kind)].empty())
                sink.word(kinds[std::size_t(t.kind)]);
            if (t.leader != detail::TabLeader::None)
                sink.word(leaders[std::size_t(t.leader)]);
            sink.word(t.kind == detail::TabKind::Bar ? "tb" : "tx", t.position);
        }
    }

    // The runs that a hidden marker keeps, as \v text.
    void writeHidden(RtfSink& sink, const QTextCharFormat& marker)
    {
        const QString text = marker.stringProperty(detail::kHiddenTextProperty);
        const QVariantList runs = marker.property(detail::kHiddenRunsProperty).toList();
        qsizetype at = 0;
        for (qsizetype i = 0; i + 1 < runs.size() && at < text.size(); i += 2) {
            const qsizetype n = std::clamp<qsizetype>(runs[i].toInt(), 0, text.size() - at);
            const QTextCharFormat f = runs[i + 1].value<QTextFormat>().toCharFormat();
            RunProps props = makeProps(f);
            props.hidden = true;
            writeChanges(sink, props);
            if (f.hasProperty(detail::kFootnoteMarkProperty))
                sink.word("chftn");
            else
                sink.text(text.mid(at, n));
            at += n;
        }
        if (at < text.size()) {
            RunProps props = makeProps(marker);
            props.hidden = true;
            writeChanges(sink, props);
            sink.text(text.mid(at));
        }
    }

    // A footnote marker, as a \footnote group; the group keeps its changes to itself.
    void writeNote(RtfSink& sink, const QTextCharFormat& marker)
    {
        const RunProps outside = cur_;
        sink.raw("{");
        sink.word("footnote");
        const QString text = marker.stringProperty(detail::kHiddenTextProperty);
        const QVariantList runs = marker.property(detail::kHiddenRunsProperty).toList();
        qsizetype at = 0;
        for (qsizetype i = 0; i + 1 < runs.size() && at < text.size(); i += 2) {
            const qsizetype n = std::clamp<qsizetype>(runs[i].toInt(), 0, text.size() - at);
            const QTextCharFormat f = runs[i + 1].value<QTextFormat>().toCharFormat();
            writeChanges(sink, makeProps(f));
            if (f.boolProperty(detail::kFootnoteMarkProperty))
                sink.word("chftn");
            else
                sink.text(text.mid(at, n));
            at += n;
        }
        if (at < text.size()) {
            RunProps props = makeProps(marker);
            writeChanges(sink, props);
            sink.text(text.mid(at));
        }
        sink.raw("}");
        cur_ = outside;
        sink.setPage(pageOf(fonts_[std::size_t(std::max(0, cur_.font))]));
    }

    void writeChanges(RtfSink& sink, const RunProps& p)
    {
        if (p.color != cur_.color)
            sink.word("cf", p.color);
        if (p.background != cur_.background)
            sink.word("highlight", p.background);
        if (p.bold != cur_.bold)
            sink.word(p.bold ? "b" : "b0");
        if (p.italic != cur_.italic)
            sink.word(p.italic ? "i" : "i0");
        if (p.underline != cur_.underline)
            sink.word(kUnderlineWords[std::size_t(p.underline)]);
        if (p.strike != cur_.strike)
            sink.word(p.strike ? "strike" : "strike0");
        if (p.caps != cur_.caps)
            sink.word(p.caps ? "caps" : "caps0");
        if (p.smallCaps != cur_.smallCaps)
            sink.word(p.smallCaps ? "scaps" : "scaps0");
        if (p.position != cur_.position)
            sink.word(p.position == Position::Super ? "super" : p.position == Position::Sub ? "sub" : "nosupersub");
        if (p.raise != cur_.raise) {
            if (p.raise >= 0)
                sink.word("up", p.raise);
            else
                sink.word("dn", -p.raise);
        }
        if (p.hidden != cur_.hidden)
            sink.word(p.hidden ? "v" : "v0");
        if (p.font != cur_.font)
            sink.word("f", p.font);
        if (p.halfPoints != cur_.halfPoints)
            sink.word("fs", p.halfPoints);
        cur_ = p;
        sink.setPage(pageOf(fonts_[std::size_t(std::max(0, p.font))]));
    }

    const RunProps& propsOf(int formatIndex)
    {
        auto it = props_.find(formatIndex);
        if (it == props_.end()) {
            const QTextFormat f =
                formatIndex >= 0 && formatIndex < formats_.size() ? formats_[formatIndex] : QTextFormat();
            it = props_.emplace(formatIndex, makeProps(f.toCharFormat())).first;
        }
        return it->second;
    }

    RunProps makeProps(const QTextCharFormat& f)
    {
        RunProps p;
        p.image = f.isImageFormat();
        QString family;
        if (f.hasProperty(QTextFormat::FontFamilies)) {
            const QStringList families = f.property(QTextFormat::FontFamilies).toStringList();
            if (!families.isEmpty())
                family = families.first();
        } else if (f.hasProperty(QTextFormat::FontFamily)) {
            family = f.stringProperty(QTextFormat::FontFamily);
        }
        if (f.hasProperty(detail::kFontNameProperty))
            family = f.stringProperty(detail::kFontNameProperty);
        family = detail::cleanFontName(family);
        FontDecl font{family.isEmpty() ? def_.family : family};
        const auto declared = [&](int property, int low, int high, int otherwise) {
            const int v = f.hasProperty(property) ? f.intProperty(property) : otherwise;
            return v >= low && v <= high ? v : otherwise;
        };
        font.charset = declared(detail::kFontCharsetProperty, 0, 255, 0);
        font.kind = declared(detail::kFontKindProperty, 0, int(detail::FontKind::Bidi), 0);
        font.pitch = declared(detail::kFontPitchProperty, 0, 2, -1);
        p.font = fontIndex(font);

        double points = f.hasProperty(QTextFormat::FontPointSize) ? f.doubleProperty(QTextFormat::FontPointSize) : 0;
        if (!(points > 0))
            points = def_.pointSize;
        p.halfPoints = qRound(std::clamp<double>(points * 2, detail::kMinHalfPoints, detail::kMaxHalfPoints));

        p.bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold : def_.bold;
        p.italic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : def_.italic;
        p.underline = detail::underlineOf(f, def_.underline);
        p.strike = f.hasProperty(QTextFormat::FontStrikeOut) ? f.fontStrikeOut() : def_.strike;
        p.caps = f.fontCapitalization() == QFont::AllUppercase;
        p.smallCaps = f.fontCapitalization() == QFont::SmallCaps;
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            p.position = Position::Super;
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            p.position = Position::Sub;
        if (f.hasProperty(detail::kRaiseProperty))
            p.raise =
                std::clamp(f.intProperty(detail::kRaiseProperty), -detail::kMaxHalfPoints, detail::kMaxHalfPoints);
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            p.background = colorIndex(f.background().color().rgb());

        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush) {
            const QRgb rgb = f.foreground().color().rgb();
            if (!def_.color.isValid() || rgb != def_.color.rgb())
                p.color = colorIndex(rgb);
        }
        return p;
    }

    int fontIndex(const FontDecl& font)
    {
        const auto it = fontIndex_.constFind(font);
        if (it != fontIndex_.constEnd())
            return it.value();
        const int index = int(fonts_.size());
        fonts_.push_back(font);
        fontIndex_.insert(font, index);
        return index;
    }

    int colorIndex(QRgb rgb)
    {
        rgb |= 0xFF000000u;
        const auto it = colorIndex_.constFind(rgb);
        if (it != colorIndex_.constEnd())
            return it.value();
        colors_.push_back(rgb);
        const int index = int(colors_.size());  // entry 0 of the table is auto
        colorIndex_.insert(rgb, index);
        return index;
    }

    const QTextDocument& doc_;
    const DefaultFormat& def_;
    std::vector<FontDecl> fonts_;
    QHash<FontDecl, int> fontIndex_;
    std::vector<QRgb> colors_;
    QHash<QRgb, int> colorIndex_;
    QList<QTextFormat> formats_;
    std::unordered_map<int, RunProps> props_;
    RunProps cur_;
};

}  // namespace

QByteArray WriteRtf(const QTextDocument& doc, const DefaultFormat& def)
{
    return Writer(doc, def).run();
}

}  // namespace richedit
