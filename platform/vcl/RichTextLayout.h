#pragma once
// The rich-text area's document layout: paragraphs stacked top to bottom, each laid out only when
// it is shown, hit or asked for; until then a paragraph counts as the lines that its length
// would take in its own font.
// Qt's own layout lays out the whole document at once in 26.6 fixed point, so a document taller
// than 2^23 pixels never finishes there, and a long one holds the window for a long time.
#include <QAbstractTextDocumentLayout>

#include <unordered_map>
#include <vector>

class RichTextLayout : public QAbstractTextDocumentLayout {
public:
    explicit RichTextLayout(QTextDocument* doc);

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    // Lays the block out at the document's width if it is not yet.
    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    void resetAll();
    // Lays out the block with number `index` if needed; returns its top.
    qreal ensure(const QTextBlock& block, int index) const;
    qreal layOut(const QTextBlock& block) const;
    qreal estimate(const QTextBlock& block) const;
    int indexAt(qreal y) const;
    qreal top(int index) const;
    qreal width() const;
    void rebuildSums() const;
    void addHeight(int index, qreal delta) const;
    void sizeChangedLater() const;

    struct Metrics {
        qreal height, charWidth;
        bool grouped;  // the format of a text held several lines to a block
    };
    qreal pageWidth_ = 0;
    mutable std::unordered_map<int, Metrics> metrics_;  // by character format index
    // Per block, by block number: its height (laid out, or the estimate) and whether it is laid out.
    mutable std::vector<qreal> height_;
    mutable std::vector<char> known_;
    mutable std::vector<qreal> sums_;  // Fenwick tree over height_
    mutable qreal total_ = 0;
    mutable qreal widest_ = 0;
    mutable bool sizePending_ = false;
};
