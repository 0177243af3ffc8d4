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
    bool bold = false, italic = false, strike = false, caps = false, hidden = false;
};

constexpr std::string_view kUnderlineWords[] = {
    "ulnone", "ul",      "uldb",  "uld",      "uldash",    "uldashd",    "uldashdd",  "ulwave",  "ulw",
    "ulth",   "ulldash", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ulhwave", "ululdbwave",
};
static_assert(std::size(kUnderlineWords) == std::size_t(Underline::DoubleWave) + 1);

struct ParaProps {
    int align = 0;  // 0 left, 1 centre, 2 right, 3 justified
    int left = 0, right = 0, first = 0;
    bool operator==(const ParaProps&) const = default;
};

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

    void character(char16_t c)
    {
        if (c == u'\\' || c == u'{' || c == u'}') {
            beforeControl();
            out_ += '\\';
            out_ += char(c);
            delimit_ = false;
        } else if (c >= 0x20 && c < 0x7F) {
            if (delimit_) {
                out_ += ' ';
                delimit_ = false;
            }
            if (break_) {
                out_ += "\r\n";
                break_ = false;
            }
            out_ += char(c);
        } else if (const int b = text::Cp1252Byte(c); b >= 0) {
            beforeControl();
            static constexpr char hex[] = "0123456789abcdef";
            const char escape[4] = {'\\', '\'', hex[b >> 4], hex[b & 15]};
            out_.append(escape, 4);
            delimit_ = false;
        } else {
            word("u", int(static_cast<short>(c)));
            out_ += '?';
            delimit_ = false;
        }
    }

    // `paragraphEnds`: U+2028 ends a paragraph, as in a grouped plain text.
    void text(const QString& s, bool paragraphEnds = false)
    {
        for (const QChar ch : s) {
            const char16_t c = ch.unicode();
            if (c == u'\t')
                word("tab");
            else if (c == QChar::LineSeparator)
                word(paragraphEnds ? "par" : "line");
            else if (c == QChar::ParagraphSeparator)
                word("par");
            else if (c != 0)
                character(c);
        }
    }

private:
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
};

class Writer {
public:
    Writer(const QTextDocument& doc, const DefaultFormat& def) : doc_(doc), def_(def)
    {
        families_.push_back(def.family);
        fontIndex_.insert(def.family, 0);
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
        for (qsizetype i = 0; i < qsizetype(families_.size()); ++i) {
            sink.raw("{");
            sink.word("f", int(i));
            sink.word("fnil");
            sink.word("fcharset", 0);
            sink.text(detail::cleanFontName(families_[std::size_t(i)]));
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
                sink.text(frag.text(), frag.charFormat().boolProperty(detail::kParagraphEndsProperty));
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
    }

    // The runs that a hidden marker keeps, as \v text.
    void writeHidden(RtfSink& sink, const QTextCharFormat& marker)
    {
        const QString text = marker.stringProperty(detail::kHiddenTextProperty);
        const QVariantList runs = marker.property(detail::kHiddenRunsProperty).toList();
        qsizetype at = 0;
        for (qsizetype i = 0; i + 1 < runs.size() && at < text.size(); i += 2) {
            const qsizetype n = std::clamp<qsizetype>(runs[i].toInt(), 0, text.size() - at);
            RunProps props = makeProps(runs[i + 1].value<QTextFormat>().toCharFormat());
            props.hidden = true;
            writeChanges(sink, props);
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
        family = detail::cleanFontName(family);
        p.font = fontIndex(family.isEmpty() ? def_.family : family);

        double points = f.hasProperty(QTextFormat::FontPointSize) ? f.doubleProperty(QTextFormat::FontPointSize) : 0;
        if (!(points > 0))
            points = def_.pointSize;
        p.halfPoints = qRound(std::clamp<double>(points * 2, detail::kMinHalfPoints, detail::kMaxHalfPoints));

        p.bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold : def_.bold;
        p.italic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : def_.italic;
        p.underline = detail::underlineOf(f, def_.underline);
        p.strike = f.hasProperty(QTextFormat::FontStrikeOut) ? f.fontStrikeOut() : def_.strike;
        p.caps = f.fontCapitalization() == QFont::AllUppercase;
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

    int fontIndex(const QString& family)
    {
        const auto it = fontIndex_.constFind(family);
        if (it != fontIndex_.constEnd())
            return it.value();
        const int index = int(families_.size());
        families_.push_back(family);
        fontIndex_.insert(family, index);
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
    std::vector<QString> families_;
    QHash<QString, int> fontIndex_;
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
