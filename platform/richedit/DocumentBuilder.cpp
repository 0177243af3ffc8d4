#include "richedit/DocumentBuilder.h"

#include "richedit/Formats.h"
#include "text/Cp1252.h"
#include "text/TextLines.h"

#include <QTextDocument>

#include <algorithm>
#include <array>

namespace richedit::detail {
namespace {

// Characters that would split a block or a frame if they reached QTextCursor::insertText.
constexpr bool isDropped(char16_t c)
{
    return c == 0 || c == u'\n' || c == u'\r' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

// A line break of the text, while it waits in a run of a grouped document: there U+2028 is a
// paragraph end. Never in the text itself, which drops it.
constexpr char16_t kWaitingLineBreak = 0xFDD0;

// Windows-1252 with the dropped bytes (NUL, LF, CR) as 0.
const std::array<char16_t, 256> kCp1252Kept = [] {
    std::array<char16_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
        const char16_t c = text::Cp1252Char(static_cast<unsigned char>(b));
        t[std::size_t(b)] = isDropped(c) ? 0 : c;
    }
    return t;
}();

}  // namespace

char16_t* RunText::extend(qsizetype n)
{
    if (qsizetype(units_.size()) < size_ + n)
        units_.resize(std::size_t(std::max(size_ + n, 2 * qsizetype(units_.size()))));
    return units_.data() + size_;
}

void RunText::append(const char16_t* units, qsizetype n)
{
    std::copy_n(units, n, extend(n));
    commit(n);
}

void RunText::appendKept(QStringView s)
{
    char16_t* dst = extend(s.size());
    const auto* src = reinterpret_cast<const char16_t*>(s.data());
    commit(std::remove_copy_if(src, src + s.size(), dst, isDropped) - dst);
}

QString RunText::view() const
{
    return QString::fromRawData(reinterpret_cast<const QChar*>(units_.data()), size_);
}

DocumentBuilder::DocumentBuilder(QTextDocument& doc, const DefaultFormat& def, const RtfTables& tables,
                                 const CharProps& chr, const ParaProps& para, bool group)
    : doc_(doc), def_(def), tables_(tables), chr_(chr), para_(para), undo_(doc.isUndoRedoEnabled()), group_(group)
{
    doc_.setUndoRedoEnabled(false);
    doc_.clear();
    cursor_ = QTextCursor(&doc_);
    cursor_.beginEditBlock();
}

void DocumentBuilder::bytes(const char* s, qsizetype n, int codePage)
{
    settleSurrogate();
    beginText();
    if (!pending_.empty() && codePage != pendingCodePage_)
        flushBytes();
    if (codePage == 1252 && pending_.empty()) {
        if (!uniform_) {
            decoded_.resize(n);
            auto* dst = reinterpret_cast<char16_t*>(decoded_.data());
            qsizetype k = 0;
            for (qsizetype i = 0; i < n; ++i) {
                const char16_t c = kCp1252Kept[static_cast<unsigned char>(s[i])];
                dst[k] = c;
                k += c != 0;
            }
            appendUnits(dst, k);
            return;
        }
        if (!(runStyle_ == styles_[0])) {
            flushRun();
            runStyle_ = styles_[0];
        }
        char16_t* dst = run_.extend(n);
        qsizetype k = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = kCp1252Kept[static_cast<unsigned char>(s[i])];
            dst[k] = c;
            k += c != 0;
        }
        run_.commit(k);
        return;
    }
    pendingCodePage_ = codePage;
    pending_.append(s, std::size_t(n));
}

void DocumentBuilder::unit(char16_t u)
{
    if (QChar::isLowSurrogate(u) && highSurrogate_) {
        const char16_t pair[2] = {highSurrogate_, u};
        highSurrogate_ = 0;
        beginText();
        flushBytes();
        appendUnits(pair, 2);
        return;
    }
    settleSurrogate();
    if (QChar::isHighSurrogate(u)) {
        highSurrogate_ = u;
        return;
    }
    if (QChar::isLowSurrogate(u))
        u = kReplacement;
    if (u == QChar::LineSeparator && group_ && !note_ && !chr_.run.hidden)
        u = kWaitingLineBreak;
    if (u == kWaitingLineBreak || !isDropped(u)) {
        beginText();
        flushBytes();
        appendUnits(&u, 1);
    }
}

void DocumentBuilder::paragraphEnd()
{
    settleSurrogate();
    if (chr_.run.hidden || note_) {
        // A hidden paragraph mark joins its paragraph to the next one, as the text shows it.
        beginText();
        flushBytes();
        const char16_t mark = QChar::ParagraphSeparator;
        appendStyled(styles_[std::size_t(Script::Latin)], &mark, 1);
        return;
    }
    flushBytes();
    // A grouped document's paragraph end joins the run; hidden text waiting before it goes in first.
    if (!group_ || run_.empty() || runStyle_.hidden) {
        flushRun();
        flushHidden();
    }
    if (pendingParagraph_)
        commitParagraph();
    ensureBlock();
    pendingParagraph_ = true;
    pendingPara_ = para_;
}

void DocumentBuilder::beginNote()
{
    settleSurrogate();
    flushBytes();
    flushRun();
    flushHidden();
    note_ = true;
}

void DocumentBuilder::footnoteMark(QStringView digits)
{
    settleSurrogate();
    beginText();
    flushBytes();
    flushRun();
    runStyle_ = styles_[0];
    run_.appendKept(digits);
    noteMarkRun_ = true;
    flushRun();
    noteMarkRun_ = false;
}

void DocumentBuilder::endNote()
{
    if (!note_)
        return;
    settleSurrogate();
    flushBytes();
    flushRun();
    note_ = false;
    ensureBlock();
    QTextCharFormat f = noteRuns_.isEmpty() ? charFormat(shownStyle()) : noteFormat_;
    f.setObjectType(kHiddenObject);
    f.setProperty(kFootnoteProperty, true);
    f.setProperty(kHiddenTextProperty, noteText_);
    f.setProperty(kHiddenRunsProperty, noteRuns_);
    cursor_.insertText(QString(QChar::ObjectReplacementCharacter), f);
    noteText_.clear();
    noteRuns_.clear();
}

void DocumentBuilder::flushText()
{
    flushBytes();
    flushRun();
}

void DocumentBuilder::finish()
{
    endNote();
    settleSurrogate();
    flushBytes();
    flushRun();
    flushHidden();
    ensureBlock();
    settleBlock(pendingParagraph_ ? pendingPara_ : lastPara_);
    cursor_.endEditBlock();
    doc_.setUndoRedoEnabled(undo_);
}

namespace {

constexpr bool isAsciiLetter(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool isAsian(char32_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
        (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
        (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

constexpr bool isComplex(char32_t c)
{
    return (c >= 0x0590 && c <= 0x0FFF) || (c >= 0x1780 && c <= 0x17FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
        (c >= 0xFE70 && c <= 0xFEFE);
}

// Letters of a script decide by themselves; spaces, digits and punctuation follow the run.
constexpr Script scriptOf(char32_t c, Script hint)
{
    if (c < 0x80)
        return isAsciiLetter(c) ? Script::Latin : hint;
    if (isAsian(c))
        return Script::Asian;
    if (isComplex(c))
        return Script::Complex;
    return hint == Script::Asian ? Script::Asian : Script::Latin;
}

}  // namespace

// Readies the styles for text in the current properties; bytes still pending keep theirs.
void DocumentBuilder::beginText()
{
    if (!note_) {
        if (pendingParagraph_)
            commitParagraph();
        ensureBlock();
    }
    if (!stylesValid_ || !(chr_ == stylesProps_)) {
        flushBytes();
        stylesProps_ = chr_;
        stylesValid_ = true;
        for (std::size_t s = 0; s < styles_.size(); ++s) {
            styles_[s] = chr_.resolve(Script(s));
            if (styles_[s].font == tables_.defaultFont)
                styles_[s].font = -1;  // the same face either way; don't split the run for it
        }
        hint_ = chr_.hint();
        uniform_ = styles_[0] == styles_[1] && styles_[0] == styles_[2];
    }
    if (!note_)
        lastPara_ = para_;
}

// Units without dropped characters, in the styles of their scripts.
void DocumentBuilder::appendUnits(const char16_t* units, qsizetype n)
{
    if (uniform_) {
        appendStyled(styles_[0], units, n);
        return;
    }
    qsizetype start = 0;
    Script current = Script::Latin;
    for (qsizetype i = 0; i < n;) {
        char32_t c = units[i];
        qsizetype width = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(units[i + 1])) {
            c = QChar::surrogateToUcs4(char16_t(c), units[i + 1]);
            width = 2;
        }
        const Script script = scriptOf(c, hint_);
        if (i == 0) {
            current = script;
        } else if (script != current) {
            appendStyled(styles_[std::size_t(current)], units + start, i - start);
            start = i;
            current = script;
        }
        i += width;
    }
    if (n > start)
        appendStyled(styles_[std::size_t(current)], units + start, n - start);
}

void DocumentBuilder::appendStyled(const RunStyle& style, const char16_t* units, qsizetype n)
{
    if (!(style == runStyle_)) {
        flushRun();
        runStyle_ = style;
    }
    run_.append(units, n);
}

// A high surrogate that no low one followed.
void DocumentBuilder::settleSurrogate()
{
    if (!highSurrogate_)
        return;
    highSurrogate_ = 0;
    const char16_t r = kReplacement;
    beginText();
    flushBytes();
    appendUnits(&r, 1);
}

void DocumentBuilder::flushBytes()
{
    if (pending_.empty())
        return;
    decoded_.clear();
    decoder_.append(decoded_, pendingCodePage_, pending_.data(), qsizetype(pending_.size()));
    pending_.clear();
    decoded_.removeIf([](QChar c) { return isDropped(c.unicode()); });
    appendUnits(reinterpret_cast<const char16_t*>(decoded_.constData()), decoded_.size());
}

void DocumentBuilder::flushRun()
{
    if (run_.empty())
        return;
    if (note_) {
        RunStyle shown = runStyle_;
        shown.hidden = false;
        QTextCharFormat f = charFormat(shown);
        if (noteRuns_.isEmpty())
            noteFormat_ = f;
        if (noteMarkRun_)
            f.setProperty(kFootnoteMarkProperty, true);
        const QString text = run_.view();
        noteText_.append(text.constData(), text.size());
        noteRuns_ << QVariant(int(run_.size())) << QVariant(QTextFormat(f));
        run_.clear();
        return;
    }
    if (runStyle_.hidden) {
        RunStyle shown = runStyle_;
        shown.hidden = false;
        QTextCharFormat f = charFormat(shown);
        if (hiddenText_.isEmpty())
            hiddenFormat_ = f;
        const QString text = run_.view();
        if (noteMarkRun_)
            f.setProperty(kFootnoteMarkProperty, text);     // counted as a mark again when read back
        hiddenText_.append(text.constData(), text.size());  // a deep copy: the run's buffer is reused
        hiddenRuns_ << QVariant(int(run_.size())) << QVariant(QTextFormat(f));
        run_.clear();
        return;
    }
    flushHidden();
    if (noteMarkRun_) {
        // the number itself, so that the marks of two notes in a row stay two runs
        QTextCharFormat f = charFormat(runStyle_);
        f.setProperty(kFootnoteMarkProperty, run_.view());
        insertRun(f);
    } else {
        insertRun(charFormat(runStyle_));
    }
    run_.clear();
}

// In a grouped block U+2028 in the paragraph ends' format is a paragraph end, so a line break
// of the text goes in without it.
void DocumentBuilder::insertRun(const QTextCharFormat& format)
{
    const QString text = run_.view();
    QTextCharFormat lineBreak;
    qsizetype from = 0;
    for (qsizetype at; group_ && (at = text.indexOf(QChar(kWaitingLineBreak), from)) >= 0; from = at + 1) {
        if (at > from)
            cursor_.insertText(text.mid(from, at - from), format);
        if (!lineBreak.isValid()) {
            lineBreak = format;
            lineBreak.clearProperty(kParagraphEndsProperty);
        }
        cursor_.insertText(QString(QChar::LineSeparator), lineBreak);
    }
    if (from < text.size())
        cursor_.insertText(from == 0 ? text : text.mid(from), format);
}

// Hidden runs go into the document as one marker that takes no room, before what follows them.
void DocumentBuilder::flushHidden()
{
    if (hiddenText_.isEmpty())
        return;
    QTextCharFormat f = hiddenFormat_;
    f.setObjectType(kHiddenObject);
    f.setProperty(kHiddenTextProperty, hiddenText_);
    f.setProperty(kHiddenRunsProperty, hiddenRuns_);
    cursor_.insertText(QString(QChar::ObjectReplacementCharacter), f);
    hiddenText_.clear();
    hiddenRuns_.clear();
}

// The style that a paragraph's own mark and an empty paragraph show in.
RunStyle DocumentBuilder::shownStyle() const
{
    RunStyle s = chr_.resolve(Script::Latin);
    s.hidden = false;
    if (s.font == tables_.defaultFont)
        s.font = -1;
    return s;
}

// The document's first block takes the properties in force at its first text or its end.
void DocumentBuilder::ensureBlock()
{
    if (blockSet_)
        return;
    blockSet_ = true;
    blockPara_ = para_;
    cursor_.setBlockFormat(blockFormat(blockPara_));
    cursor_.setBlockCharFormat(charFormat(shownStyle()));
}

// A block's properties are those at its paragraph end; it was made with those at its start,
// which they nearly always are.
void DocumentBuilder::settleBlock(const ParaProps& para)
{
    if (para == blockPara_)
        return;
    if (groupedEnds_ == 0) {
        cursor_.setBlockFormat(blockFormat(para));
        blockPara_ = para;
        return;
    }
    // The block's last paragraph ended in properties of its own: it gets a block of its own.
    flushRun();
    QTextCursor split(&doc_);
    split.setPosition(lastEnd_);
    split.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const QTextCharFormat mark = split.charFormat();
    split.removeSelectedText();
    split.insertBlock(blockFormat(para), mark);
    groupedEnds_ = 0;
    blockPara_ = para;
}

// A paragraph end becomes a block break only once something follows it: the writer of the data
// ends its last paragraph with \par too.
void DocumentBuilder::commitParagraph()
{
    pendingParagraph_ = false;
    settleBlock(pendingPara_);
    const RunStyle style = shownStyle();
    if (group_ && groupedEnds_ < text::GroupedLines - 1 && para_ == blockPara_) {
        // into the run, so that a block's paragraphs go in at once; hidden text waiting goes before it
        const char16_t end = QChar::LineSeparator;
        appendStyled(style, &end, 1);
        lastEnd_ = cursor_.position() + (hiddenText_.isEmpty() ? 0 : 1) + int(run_.size()) - 1;
        ++groupedEnds_;
        return;
    }
    flushRun();
    flushHidden();
    groupedEnds_ = 0;
    blockPara_ = para_;
    cursor_.insertBlock(blockFormat(blockPara_), charFormat(style));
}

const QTextCharFormat& DocumentBuilder::charFormat(const RunStyle& p)
{
    if (formatsVersion_ != tables_.version) {
        formats_.clear();
        formatsVersion_ = tables_.version;
    }
    auto it = formats_.find(p);
    if (it == formats_.end()) {
        const auto font = tables_.fonts.find(p.font < 0 ? tables_.defaultFont : p.font);
        const auto color = [&](int index) { return tables_.colors[std::size_t(index)]; };
        CharStyle style;
        style.family = font != tables_.fonts.end() && !font->second.name.isEmpty() ? font->second.name : def_.family;
        style.pointSize = p.halfPoints / 2.0;
        style.color = p.color == 0 ? def_.color : color(p.color);
        style.bold = p.bold;
        style.italic = p.italic;
        style.underlineKind = p.underline;
        style.strike = p.strike;
        style.position = p.position;
        style.raise = p.raise;
        if (p.highlight != 0)
            style.background = color(p.highlight);
        else if (p.shade != 0)
            style.background = color(p.shade);
        style.caps = p.caps;
        style.smallCaps = p.smallCaps;
        if (font != tables_.fonts.end()) {
            style.charset = font->second.charset;
            style.fontKind = font->second.kind;
            style.pitch = font->second.pitch;
            if (isSymbolCodePage(font->second.codePage)) {
                style.fontName = style.family;
                style.family = def_.family;
            }
        }
        QTextCharFormat format = toCharFormat(style);
        if (group_)
            format.setProperty(kParagraphEndsProperty, true);
        it = formats_.emplace(p, format).first;
    }
    return it->second;
}

namespace {

void setSpacing(QTextBlockFormat& f, const ParaProps& p)
{
    if (p.before != 0)
        f.setTopMargin(twipsToPixels(p.before));
    if (p.after != 0)
        f.setBottomMargin(twipsToPixels(p.after));
    if (p.line > 0 && p.lineMultiple)
        f.setLineHeight(p.line * 100.0 / 240, QTextBlockFormat::ProportionalHeight);
    else if (p.line > 0)
        f.setLineHeight(twipsToPixels(p.line), QTextBlockFormat::MinimumHeight);
    else if (p.line < 0)
        f.setLineHeight(twipsToPixels(-p.line), QTextBlockFormat::FixedHeight);
}

void setTabs(QTextBlockFormat& f, const QList<TabStop>& tabs)
{
    if (tabs.isEmpty())
        return;
    QList<QTextOption::Tab> shown;
    QList<int> kept;
    for (const TabStop& t : tabs) {
        kept << packTab(t);
        const qreal at = twipsToPixels(t.position);
        switch (t.kind) {
        case TabKind::Left:
            shown << QTextOption::Tab(at, QTextOption::LeftTab);
            break;
        case TabKind::Center:
            shown << QTextOption::Tab(at, QTextOption::CenterTab);
            break;
        case TabKind::Right:
            shown << QTextOption::Tab(at, QTextOption::RightTab);
            break;
        case TabKind::Decimal:
            shown << QTextOption::Tab(at, QTextOption::DelimiterTab, QLatin1Char('.'));
            break;
        case TabKind::Bar:
            break;  // a line, not a stop
        }
    }
    f.setTabPositions(shown);
    f.setProperty(kTabStopsProperty, QVariant::fromValue(kept));
}

}  // namespace

// Kept, so that the document hashes each format once.
const QTextBlockFormat& DocumentBuilder::blockFormat(const ParaProps& p)
{
    if (!(p == blockFormatProps_) || !blockFormatValid_) {
        blockFormat_ = QTextBlockFormat();
        blockFormat_.setAlignment(p.align);
        blockFormat_.setLeftMargin(twipsToPixels(p.left));
        blockFormat_.setRightMargin(twipsToPixels(p.right));
        blockFormat_.setTextIndent(twipsToPixels(p.first));
        setSpacing(blockFormat_, p);
        setTabs(blockFormat_, p.tabs);
        blockFormatProps_ = p;
        blockFormatValid_ = true;
    }
    return blockFormat_;
}

}  // namespace richedit::detail
