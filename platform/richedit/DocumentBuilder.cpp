#include "richedit/DocumentBuilder.h"

#include "richedit/Formats.h"
#include "text/Cp1252.h"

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
                                 const CharProps& chr, const ParaProps& para)
    : doc_(doc), def_(def), tables_(tables), chr_(chr), para_(para), undo_(doc.isUndoRedoEnabled())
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
    if (!isDropped(u))
        appendUnits(&u, 1);
}

void DocumentBuilder::paragraphEnd()
{
    settleSurrogate();
    flushBytes();
    flushRun();
    if (pendingParagraph_)
        commitParagraph();
    ensureBlock();
    pendingParagraph_ = true;
    pendingPara_ = para_;
}

void DocumentBuilder::finish()
{
    settleSurrogate();
    flushBytes();
    flushRun();
    ensureBlock();
    settleBlock(pendingParagraph_ ? pendingPara_ : lastPara_);
    cursor_.endEditBlock();
    doc_.setUndoRedoEnabled(undo_);
}

// Readies the run for text in the current properties.
void DocumentBuilder::beginText()
{
    if (pendingParagraph_)
        commitParagraph();
    ensureBlock();
    CharProps props = chr_;
    if (props.font == tables_.defaultFont)
        props.font = -1;  // the same face either way; don't split the run for it
    if (!(props == runProps_)) {
        flushBytes();
        flushRun();
        runProps_ = props;
    }
    lastPara_ = para_;
}

void DocumentBuilder::appendUnits(const char16_t* units, qsizetype n)
{
    beginText();
    flushBytes();
    run_.append(units, n);
}

// A high surrogate that no low one followed.
void DocumentBuilder::settleSurrogate()
{
    if (!highSurrogate_)
        return;
    highSurrogate_ = 0;
    const char16_t r = kReplacement;
    appendUnits(&r, 1);
}

void DocumentBuilder::flushBytes()
{
    if (pending_.empty())
        return;
    decoded_.clear();
    decoder_.append(decoded_, pendingCodePage_, pending_.data(), qsizetype(pending_.size()));
    pending_.clear();
    run_.appendKept(decoded_);
}

void DocumentBuilder::flushRun()
{
    if (run_.empty())
        return;
    cursor_.insertText(run_.view(), charFormat(runProps_));
    run_.clear();
}

// The document's first block takes the properties in force at its first text or its end.
void DocumentBuilder::ensureBlock()
{
    if (blockSet_)
        return;
    blockSet_ = true;
    blockPara_ = para_;
    cursor_.setBlockFormat(blockFormat(blockPara_));
    cursor_.setBlockCharFormat(charFormat(chr_));
}

// A block's properties are those at its paragraph end; it was made with those at its start,
// which they nearly always are.
void DocumentBuilder::settleBlock(const ParaProps& para)
{
    if (!(para == blockPara_))
        cursor_.setBlockFormat(blockFormat(para));
}

// A paragraph end becomes a block break only once something follows it: the writer of the data
// ends its last paragraph with \par too.
void DocumentBuilder::commitParagraph()
{
    pendingParagraph_ = false;
    settleBlock(pendingPara_);
    blockPara_ = para_;
    cursor_.insertBlock(blockFormat(blockPara_), charFormat(chr_));
}

const QTextCharFormat& DocumentBuilder::charFormat(const CharProps& p)
{
    if (formatsVersion_ != tables_.version) {
        formats_.clear();
        formatsVersion_ = tables_.version;
    }
    auto it = formats_.find(p);
    if (it == formats_.end()) {
        const auto font = tables_.fonts.find(p.font < 0 ? tables_.defaultFont : p.font);
        CharStyle style;
        style.family = font != tables_.fonts.end() && !font->second.name.isEmpty() ? font->second.name : def_.family;
        style.pointSize = p.halfPoints / 2.0;
        style.color = p.color == 0 ? def_.color : tables_.colors[std::size_t(p.color)];
        style.bold = p.bold;
        style.italic = p.italic;
        style.underline = p.underline;
        style.strike = p.strike;
        it = formats_.emplace(p, toCharFormat(style)).first;
    }
    return it->second;
}

// Kept, so that the document hashes each format once.
const QTextBlockFormat& DocumentBuilder::blockFormat(const ParaProps& p)
{
    if (!(p == blockFormatProps_) || !blockFormatValid_) {
        blockFormat_ = QTextBlockFormat();
        blockFormat_.setAlignment(p.align);
        blockFormat_.setLeftMargin(twipsToPixels(p.left));
        blockFormat_.setRightMargin(twipsToPixels(p.right));
        blockFormat_.setTextIndent(twipsToPixels(p.first));
        blockFormatProps_ = p;
        blockFormatValid_ = true;
    }
    return blockFormat_;
}

}  // namespace richedit::detail
