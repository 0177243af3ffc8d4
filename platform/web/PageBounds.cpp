#include "web/PageBounds.h"

#include <QHash>
#include <QStringView>

#include <algorithm>
#include <vector>

namespace web {
namespace {

constexpr QChar ZeroWidthSpace(0x200B);
// How far down the open elements an implied end tag is looked for.
constexpr int ImpliedEndReach = 64;

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u':' || c == u'_';
}

bool IsOneOf(QStringView name, std::initializer_list<QStringView> names)
{
    return std::any_of(names.begin(), names.end(), [&](QStringView n) { return name == n; });
}

bool IsVoid(QStringView name)
{
    return IsOneOf(name,
                   {u"br", u"img", u"hr", u"meta", u"link", u"input", u"area", u"base", u"col", u"embed", u"param",
                    u"source", u"track", u"wbr"});
}

// Elements whose content is not markup: passed on whole, whatever the bounds.
bool IsRawText(QStringView name)
{
    return IsOneOf(name, {u"script", u"style", u"title", u"textarea", u"xmp"});
}

bool IsInline(QStringView name)
{
    return IsOneOf(name, {u"a",      u"abbr",   u"b",   u"big",  u"cite", u"code", u"dfn",  u"em",    u"font",
                          u"i",      u"img",    u"kbd", u"nobr", u"q",    u"s",    u"samp", u"small", u"span",
                          u"strike", u"strong", u"sub", u"sup",  u"tt",   u"u",    u"var",  u"label"});
}

bool IsTablePart(QStringView name)
{
    return IsOneOf(name, {u"tr", u"td", u"th", u"thead", u"tbody", u"tfoot", u"caption", u"colgroup", u"col"});
}

bool ClosesParagraph(QStringView name)
{
    return IsOneOf(name,
                   {u"p", u"div", u"table", u"ul", u"ol", u"dl", u"blockquote", u"pre", u"h1", u"h2", u"h3", u"h4",
                    u"h5", u"h6", u"hr", u"center", u"address", u"form"});
}

// Scripts written without blanks break between their own characters.
bool BreaksByItself(QChar c)
{
    return c.unicode() >= 0x0E00;
}

// Counts the characters of the run without a blank that the text is in, across tags that do not
// end a line.
class Runs {
public:
    void End() { length_ = 0; }

    // Appends `text`, with a break opportunity every RunBreakChars of a run and nothing past
    // MaxRunChars. In HTML an entity counts as one character.
    void Append(QStringView text, bool html, QString& out)
    {
        qsizetype from = 0;  // start of what is still to be copied as it is
        qsizetype i = 0;
        while (i < text.size()) {
            const QChar c = text[i];
            qsizetype unit = 1;
            if (html && c == u'&') {
                qsizetype j = i + 1;
                while (j < text.size() && j - i < 32 && (text[j].isLetterOrNumber() || text[j] == u'#'))
                    ++j;
                if (j < text.size() && text[j] == u';')
                    unit = j + 1 - i;
            }
            if (unit == 1 && (c.isSpace() || BreaksByItself(c))) {
                length_ = 0;
                ++i;
                continue;
            }
            ++length_;
            if (length_ > MaxRunChars) {
                out += text.mid(from, i - from);
                i += unit;
                from = i;
                continue;
            }
            if (length_ > 1 && (length_ - 1) % RunBreakChars == 0) {
                out += text.mid(from, i - from);
                out += ZeroWidthSpace;
                from = i;
            }
            i += unit;
        }
        out += text.mid(from);
    }

private:
    qsizetype length_ = 0;
};

class HtmlBounds {
public:
    explicit HtmlBounds(const QString& html) : in_(html) { out_.reserve(html.size() + 16); }

    QString Run()
    {
        qsizetype i = 0;
        while (i < in_.size()) {
            const qsizetype lt = in_.indexOf(u'<', i);
            const qsizetype textEnd = lt < 0 ? in_.size() : lt;
            if (textEnd > i)
                Text(i, textEnd);
            if (lt < 0)
                break;
            i = Markup(lt);
        }
        return std::move(out_);
    }

private:
    struct Open {
        QString name;
        bool kept;
    };

    void Text(qsizetype from, qsizetype to)
    {
        EmitPendingBlank();
        runs_.Append(QStringView(in_).mid(from, to - from), true, out_);
    }

    void EmitPendingBlank()
    {
        if (pendingBlank_) {
            out_ += u' ';
            pendingBlank_ = false;
        }
    }

    void Copy(qsizetype from, qsizetype to)
    {
        EmitPendingBlank();
        out_ += QStringView(in_).mid(from, to - from);
    }

    // A dropped tag still parts the words on either side of it, as the line or cell it made did.
    void Dropped(QStringView name)
    {
        if (!IsInline(name) || name == u"br") {
            pendingBlank_ = true;
            runs_.End();
        }
    }

    // The markup at `lt`; returns where the text after it starts.
    qsizetype Markup(qsizetype lt)
    {
        const QStringView rest = QStringView(in_).mid(lt);
        if (rest.startsWith(u"<!--")) {
            const qsizetype end = in_.indexOf(u"-->", lt + 4);
            const qsizetype after = end < 0 ? in_.size() : end + 3;
            Copy(lt, after);
            return after;
        }
        const bool closing = rest.startsWith(u"</");
        const qsizetype nameStart = lt + (closing ? 2 : 1);
        if (rest.startsWith(u"<!") || rest.startsWith(u"<?") || nameStart >= in_.size() || !in_[nameStart].isLetter()) {
            if (rest.startsWith(u"<!") || rest.startsWith(u"<?")) {
                const qsizetype end = in_.indexOf(u'>', lt);
                const qsizetype after = end < 0 ? in_.size() : end + 1;
                Copy(lt, after);
                return after;
            }
            Text(lt, lt + 1);
            return lt + 1;
        }
        qsizetype nameEnd = nameStart;
        while (nameEnd < in_.size() && IsNameChar(in_[nameEnd]))
            ++nameEnd;
        const QString name = in_.mid(nameStart, nameEnd - nameStart).toLower();
        const qsizetype end = TagEnd(nameEnd);
        if (end < 0) {
            Copy(lt, in_.size());
            return in_.size();
        }
        if (closing) {
            EndTag(name, lt, end + 1);
            return end + 1;
        }
        if (IsRawText(name)) {
            const qsizetype close = in_.indexOf(QStringLiteral("</") + name, end + 1, Qt::CaseInsensitive);
            const qsizetype closeEnd = close < 0 ? -1 : in_.indexOf(u'>', close);
            const qsizetype after = closeEnd < 0 ? in_.size() : closeEnd + 1;
            Copy(lt, after);
            return after;
        }
        StartTag(name, lt, end + 1, in_[end - 1] == u'/');
        return end + 1;
    }

    // The '>' that ends the tag whose attributes start at `from`, skipping quoted values.
    qsizetype TagEnd(qsizetype from) const
    {
        QChar quote;
        for (qsizetype i = from; i < in_.size(); ++i) {
            const QChar c = in_[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                return i;
            }
        }
        return -1;
    }

    void StartTag(const QString& name, qsizetype from, qsizetype to, bool selfClosing)
    {
        ImplyEnds(name);
        const bool inDroppedTable = IsTablePart(name) && !tables_.empty() && !tables_.back();
        const qint64 weight = qint64(1) << (2 * keptTables_);
        const bool kept = keptDepth_ < MaxNesting && !inDroppedTable &&
            !(name == u"table" && keptTables_ >= MaxTableNesting) && weight_ + weight <= MaxElementWeight;
        if (kept) {
            weight_ += weight;
            if (!IsInline(name))
                runs_.End();
            Copy(from, to);
        } else {
            Dropped(name);
        }
        if (selfClosing || IsVoid(name))
            return;
        open_.push_back({name, kept});
        ++openCount_[name];
        keptDepth_ += kept;
        if (name == u"table") {
            tables_.push_back(kept);
            keptTables_ += kept;
        }
    }

    void EndTag(const QString& name, qsizetype from, qsizetype to)
    {
        if (openCount_.value(name) == 0) {
            // Nothing to close: Qt passes over it as before.
            Copy(from, to);
            return;
        }
        const bool kept = CloseTo(name, /*emitKeptBetween=*/true);
        if (kept) {
            if (!IsInline(name))
                runs_.End();
            Copy(from, to);
        } else {
            Dropped(name);
        }
    }

    // Pops the open elements down to the nearest `name`; whether that one was kept. When it was
    // dropped, the kept ones above it are closed here, where Qt would have closed them with it.
    bool CloseTo(const QString& name, bool emitKeptBetween)
    {
        std::vector<QString> keptBetween;
        while (open_.back().name != name) {
            if (open_.back().kept && emitKeptBetween)
                keptBetween.push_back(open_.back().name);
            Pop();
        }
        const bool kept = open_.back().kept;
        Pop();
        if (!kept) {
            for (const QString& between : keptBetween) {
                EmitPendingBlank();
                out_ += QStringLiteral("</") + between + u'>';
            }
        }
        return kept;
    }

    void Pop()
    {
        const Open& top = open_.back();
        --openCount_[top.name];
        keptDepth_ -= top.kept;
        if (top.name == u"table") {
            keptTables_ -= tables_.back();
            tables_.pop_back();
        }
        open_.pop_back();
    }

    // The end tags HTML leaves out: a cell ends the cell before it, a row the row, an item the
    // item, a block the paragraph it is in.
    void ImplyEnds(QStringView name)
    {
        if (IsOneOf(name, {u"td", u"th"}))
            ImplyEnd({u"td", u"th"}, {u"table", u"tr"});
        else if (name == u"tr")
            ImplyEnd({u"tr"}, {u"table"});
        else if (IsOneOf(name, {u"thead", u"tbody", u"tfoot"}))
            ImplyEnd({u"thead", u"tbody", u"tfoot"}, {u"table"});
        else if (name == u"li")
            ImplyEnd({u"li"}, {u"ul", u"ol", u"table"});
        else if (IsOneOf(name, {u"dt", u"dd"}))
            ImplyEnd({u"dt", u"dd"}, {u"dl", u"table"});
        else if (name == u"option")
            ImplyEnd({u"option"}, {u"select"});
        if (ClosesParagraph(name))
            ImplyEnd({u"p"}, {u"table", u"td", u"th", u"caption", u"li"});
    }

    void ImplyEnd(std::initializer_list<QStringView> targets, std::initializer_list<QStringView> bounds)
    {
        if (std::none_of(targets.begin(), targets.end(),
                         [&](QStringView target) { return openCount_.value(target.toString()) > 0; }))
            return;
        const int reach = int(std::min<size_t>(open_.size(), ImpliedEndReach));
        for (int k = 1; k <= reach; ++k) {
            const QString& open = open_[open_.size() - k].name;
            if (IsOneOf(open, targets)) {
                CloseTo(QString(open), /*emitKeptBetween=*/false);
                return;
            }
            if (IsOneOf(open, bounds))
                return;
        }
    }

    const QString& in_;
    QString out_;
    std::vector<Open> open_;
    QHash<QString, int> openCount_;
    std::vector<bool> tables_;  // of each open table, whether it was kept
    int keptDepth_ = 0;
    int keptTables_ = 0;
    qint64 weight_ = 0;
    bool pendingBlank_ = false;
    Runs runs_;
};

}  // namespace

QString BoundedHtml(const QString& html)
{
    return HtmlBounds(html).Run();
}

QString BoundedText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    Runs().Append(text, false, out);
    return out;
}

}  // namespace web
