#include "vcl/RichTextLayout.h"

#include "richedit/Formats.h"
#include "richedit/Pieces.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {
// Wider than any line; QTextLine takes it as "no limit".
constexpr qreal kUnlimited = 1e7;
}  // namespace

RichTextLayout::RichTextLayout(QTextDocument* doc) : QAbstractTextDocumentLayout(doc)
{
    // QTextEdit lays out without wrapping at width 0 only when told the text has no alignment
    setProperty("contentHasAlignment", false);
    resetAll();
}

void RichTextLayout::resetAll()
{
    QTextDocument* doc = document();
    pageWidth_ = std::max<qreal>(0, doc->pageSize().width());
    metrics_.clear();
    height_.clear();
    height_.reserve(std::size_t(doc->blockCount()));
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        height_.push_back(estimate(b));
    known_.assign(height_.size(), 0);
    widest_ = 0;
    rebuildSums();
}

// Close to the laid-out height for a paragraph in one font, and exact for a short one.
qreal RichTextLayout::estimate(const QTextBlock& block) const
{
    auto it = metrics_.find(block.charFormatIndex());
    if (it == metrics_.end()) {
        // a line's height as QTextLine rounds it, which the font's own metrics do not
        const QFont font = block.charFormat().font().resolve(document()->defaultFont());
        QTextLayout probe(QStringLiteral("x"), font);
        probe.beginLayout();
        QTextLine line = probe.createLine();
        line.setLineWidth(kUnlimited);
        probe.endLayout();
        const bool grouped = block.charFormat().boolProperty(richedit::detail::kParagraphEndsProperty);
        it = metrics_
                 .emplace(block.charFormatIndex(),
                          Metrics{line.height(), QFontMetricsF(font).averageCharWidth(), grouped})
                 .first;
    }
    const qreal available = pageWidth_ - 2 * document()->documentMargin();
    const int characters = block.length() - 1;
    const qreal width = it->second.charWidth * characters;
    const qreal lines = pageWidth_ > 0 && available > 0 && width > available
        ? std::min<qreal>(characters, std::ceil(width / available))
        : 1;
    if (it->second.grouped)
        return std::max<qreal>(lines, qreal(block.text().count(QChar::LineSeparator) + 1)) * it->second.height;
    return lines * it->second.height;
}

void RichTextLayout::rebuildSums() const
{
    const std::size_t n = height_.size();
    sums_.assign(n + 1, 0);
    total_ = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        sums_[i] += height_[i - 1];
        total_ += height_[i - 1];
        if (const std::size_t up = i + (i & (~i + 1)); up <= n)
            sums_[up] += sums_[i];
    }
}

void RichTextLayout::addHeight(int index, qreal delta) const
{
    total_ += delta;
    for (std::size_t i = std::size_t(index) + 1; i < sums_.size(); i += i & (~i + 1))
        sums_[i] += delta;
}

// The sum of the heights of the blocks before `index`, below the document's top margin.
qreal RichTextLayout::top(int index) const
{
    qreal y = document()->documentMargin();
    for (std::size_t i = std::size_t(index); i > 0; i -= i & (~i + 1))
        y += sums_[i];
    return y;
}

// The block that holds the height `y`, the first or the last one beyond the ends.
int RichTextLayout::indexAt(qreal y) const
{
    const std::size_t n = height_.size();
    if (n == 0)
        return -1;
    qreal rest = y - document()->documentMargin();
    std::size_t at = 0;
    std::size_t step = 1;
    while (step * 2 <= n)
        step *= 2;
    for (; step > 0; step /= 2)
        if (at + step <= n && sums_[at + step] <= rest) {
            at += step;
            rest -= sums_[at];
        }
    return int(std::min(at, n - 1));
}

qreal RichTextLayout::width() const
{
    return pageWidth_ > 0 ? pageWidth_ : widest_ + 2 * document()->documentMargin();
}

QSizeF RichTextLayout::documentSize() const
{
    return QSizeF(width(), total_ + 2 * document()->documentMargin());
}

QRectF RichTextLayout::frameBoundingRect(QTextFrame* frame) const
{
    if (!frame || frame == document()->rootFrame())
        return QRectF(QPointF(0, 0), documentSize());
    const QRectF first = blockBoundingRect(document()->findBlock(frame->firstPosition()));
    const QRectF last = blockBoundingRect(document()->findBlock(frame->lastPosition()));
    return first.united(last);
}

QRectF RichTextLayout::blockBoundingRect(const QTextBlock& block) const
{
    if (!block.isValid() || block.document() != document())
        return {};
    const int index = block.blockNumber();
    const qreal y = ensure(block, index);
    return QRectF(0, y, width(), height_[std::size_t(index)]);
}

qreal RichTextLayout::ensure(const QTextBlock& block, int index) const
{
    if (height_.size() != std::size_t(document()->blockCount()))
        const_cast<RichTextLayout*>(this)->resetAll();
    const std::size_t i = std::size_t(index);
    if (!known_[i] || block.layout()->lineCount() == 0) {
        const qreal h = layOut(block);
        known_[i] = 1;
        if (h != height_[i]) {
            addHeight(index, h - height_[i]);
            height_[i] = h;
            sizeChangedLater();
        }
    }
    return top(index);
}

qreal RichTextLayout::layOut(const QTextBlock& block) const
{
    const QTextDocument* doc = document();
    const QTextBlockFormat format = block.blockFormat();
    const qreal margin = doc->documentMargin();
    const bool wrap = pageWidth_ > 0;
    QTextOption option = doc->defaultTextOption();
    option.setTextDirection(block.textDirection());
    option.setAlignment(wrap ? format.alignment() : Qt::AlignLeft);
    if (const QList<QTextOption::Tab> tabs = format.tabPositions(); !tabs.isEmpty())
        option.setTabs(tabs);
    if (!wrap)
        option.setWrapMode(QTextOption::NoWrap);
    const qreal left = margin + format.leftMargin() + format.indent() * doc->indentWidth();
    const qreal available = wrap ? pageWidth_ - left - margin - format.rightMargin() : kUnlimited;

    // a piece after the first of its paragraph has no space above nor first-line indent, and one
    // that the next continues no space below
    const bool joined = richedit::IsJoined(block);
    const qreal below = richedit::IsJoined(block.next()) ? 0 : format.bottomMargin();
    QTextLayout* layout = block.layout();
    layout->setTextOption(option);
    layout->beginLayout();
    qreal y = joined ? 0 : format.topMargin();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        const qreal indent = line.lineNumber() == 0 && !joined ? format.textIndent() : 0;
        line.setLineWidth(std::max<qreal>(1, available - indent));
        line.setPosition(QPointF(left + indent, y));
        y += format.lineHeight(line.height(), 1.0);
        if (!wrap)
            widest_ = std::max(widest_, left + indent + line.naturalTextWidth());
    }
    layout->endLayout();
    return y + below;
}

void RichTextLayout::sizeChangedLater() const
{
    if (sizePending_)
        return;
    sizePending_ = true;
    auto* self = const_cast<RichTextLayout*>(this);
    QMetaObject::invokeMethod(
        self,
        [self] {
            self->sizePending_ = false;
            emit self->documentSizeChanged(self->documentSize());
        },
        Qt::QueuedConnection);
}

void RichTextLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument* doc = document();
    const int count = doc->blockCount();
    const int old = int(height_.size());
    // A new page size, default font or layout comes as the whole document added.
    metrics_.clear();  // a cleared document numbers its formats anew
    bool whole = from == 0 && charsRemoved == 0 && charsAdded >= doc->characterCount();
    int first = 0, added = 0, removed = 0;
    if (!whole) {
        const int end = std::min(from + charsAdded, doc->characterCount() - 1);
        first = doc->findBlock(from).blockNumber();
        added = doc->findBlock(end).blockNumber() - first + 1;
        removed = added - (count - old);
        whole = first < 0 || removed < 0 || first + removed > old;
    }
    if (whole) {
        resetAll();
    } else {
        const auto at = std::ptrdiff_t(first);
        height_.erase(height_.begin() + at, height_.begin() + at + removed);
        known_.erase(known_.begin() + at, known_.begin() + at + removed);
        std::vector<qreal> heights;
        heights.reserve(std::size_t(added));
        QTextBlock b = doc->findBlockByNumber(first);
        for (int k = 0; k < added && b.isValid(); ++k, b = b.next())
            heights.push_back(estimate(b));
        heights.resize(std::size_t(added), heights.empty() ? 0 : heights.back());
        height_.insert(height_.begin() + at, heights.begin(), heights.end());
        known_.insert(known_.begin() + at, std::size_t(added), 0);
        rebuildSums();
    }
    emit documentSizeChanged(documentSize());
    emit update();
}

void RichTextLayout::draw(QPainter* painter, const PaintContext& context)
{
    QTextDocument* doc = document();
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(QPointF(0, 0), documentSize());
    const int start = indexAt(clip.top());
    if (start < 0)
        return;
    const QVariant cursorWidth = property("cursorWidth");
    const int caretWidth = cursorWidth.isValid() ? cursorWidth.toInt() : 1;
    painter->save();
    painter->setPen(context.palette.color(QPalette::Text));
    for (QTextBlock block = doc->findBlockByNumber(start); block.isValid(); block = block.next()) {
        const QRectF rect = blockBoundingRect(block);
        if (rect.top() > clip.bottom())
            break;
        if (rect.bottom() < clip.top())
            continue;
        const QTextBlockFormat format = block.blockFormat();
        if (format.hasProperty(QTextFormat::BackgroundBrush))
            painter->fillRect(rect, format.background());

        const int position = block.position();
        const int length = block.length();
        QList<QTextLayout::FormatRange> selections;
        for (const Selection& s : context.selections) {
            const int from = s.cursor.selectionStart() - position;
            const int to = s.cursor.selectionEnd() - position;
            if (from < length && to > 0 && to > from) {
                QTextLayout::FormatRange range;
                range.start = std::max(0, from);
                range.length = std::min(to, length) - range.start;
                range.format = s.format;
                selections.append(range);
            }
        }
        QTextLayout* layout = block.layout();
        const QPointF offset(0, rect.top());
        layout->draw(painter, offset, selections, clip);
        const int caret = context.cursorPosition;
        if (caret >= position && caret < position + length)
            layout->drawCursor(painter, offset, caret - position, caretWidth);
    }
    painter->restore();
}

int RichTextLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const
{
    const int index = indexAt(point.y());
    if (index < 0)
        return -1;
    QTextBlock block = document()->findBlockByNumber(index);
    QRectF rect = blockBoundingRect(block);
    // laying it out may have made it shorter than its estimate
    while (point.y() >= rect.bottom() && block.next().isValid()) {
        block = block.next();
        rect = blockBoundingRect(block);
    }
    const QTextLayout* layout = block.layout();
    const qreal y = point.y() - rect.top();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (y >= line.y() + line.height() && i + 1 < layout->lineCount())
            continue;
        if (accuracy == Qt::ExactHit &&
            (y < line.y() || y >= line.y() + line.height() || point.x() < line.x() ||
             point.x() > line.x() + line.naturalTextWidth()))
            return -1;
        return block.position() + line.xToCursor(point.x());
    }
    return accuracy == Qt::ExactHit ? -1 : block.position();
}
