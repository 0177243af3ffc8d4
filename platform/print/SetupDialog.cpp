#include "print/SetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace print {

namespace {

// A queue without a driver names no paper of its own.
const QPageSize::PageSizeId commonPapers[] = {QPageSize::A4,        QPageSize::A3,     QPageSize::A5,
                                              QPageSize::B5,        QPageSize::Letter, QPageSize::Legal,
                                              QPageSize::Executive, QPageSize::Tabloid};

QString unitSuffix(QPageLayout::Unit units)
{
    switch (units) {
    case QPageLayout::Millimeter:
        return QStringLiteral(" mm");
    case QPageLayout::Inch:
        return QStringLiteral(" in");
    case QPageLayout::Point:
        return QStringLiteral(" pt");
    case QPageLayout::Pica:
        return QStringLiteral(" P");
    case QPageLayout::Didot:
        return QStringLiteral(" DD");
    case QPageLayout::Cicero:
        return QStringLiteral(" CC");
    }
    return {};
}

QPageSize::Unit paperUnit(QPageLayout::Unit units)
{
    switch (units) {
    case QPageLayout::Millimeter:
        return QPageSize::Millimeter;
    case QPageLayout::Inch:
        return QPageSize::Inch;
    case QPageLayout::Point:
        return QPageSize::Point;
    case QPageLayout::Pica:
        return QPageSize::Pica;
    case QPageLayout::Didot:
        return QPageSize::Didot;
    case QPageLayout::Cicero:
        return QPageSize::Cicero;
    }
    return QPageSize::Millimeter;
}

}  // namespace

// The sheet in the paper's proportions and orientation, its margins as a dotted frame and grey
// lines of sample text inside them.
class PagePicture : public QWidget {
public:
    PagePicture()
    {
        setObjectName(QStringLiteral("pagePicture"));
        setFixedSize(150, 150);
    }

    // Paper and margins in one unit, the paper as it lies.
    void SetPage(const QSizeF& paper, const QMarginsF& margins)
    {
        paper_ = paper;
        margins_ = margins;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QSizeF paper_;
    QMarginsF margins_;
};

void PagePicture::paintEvent(QPaintEvent*)
{
    if (paper_.isEmpty())
        return;
    constexpr int shadow = 3;
    const qreal scale = std::min((width() - shadow) / paper_.width(), (height() - shadow) / paper_.height());
    const QSize size(std::max(3, int(std::lround(paper_.width() * scale))),
                     std::max(3, int(std::lround(paper_.height() * scale))));
    const QRect sheet(QPoint((width() - shadow - size.width()) / 2, (height() - shadow - size.height()) / 2), size);
    QPainter p(this);
    p.fillRect(sheet.translated(shadow, shadow), Qt::darkGray);
    p.fillRect(sheet, Qt::white);
    p.setPen(Qt::black);
    p.drawRect(sheet.adjusted(0, 0, -1, -1));

    // Margins wider than the sheet leave no frame; a frame is never drawn over the sheet's edge.
    const QRect inside = sheet.adjusted(1, 1, -1, -1);
    const auto px = [scale](qreal v) { return int(std::lround(std::max<qreal>(v, 0) * scale)); };
    const int left = std::max(inside.left(), sheet.left() + px(margins_.left()));
    const int top = std::max(inside.top(), sheet.top() + px(margins_.top()));
    const int right = std::min(inside.right(), sheet.right() - px(margins_.right()));
    const int bottom = std::min(inside.bottom(), sheet.bottom() - px(margins_.bottom()));
    if (right <= left || bottom <= top)
        return;
    p.setPen(QPen(Qt::black, 0, Qt::DotLine));
    p.drawRect(left, top, right - left, bottom - top);

    // Paragraphs of four lines, the last one short.
    constexpr int gap = 3;
    const int textLeft = left + gap;
    const int textRight = right - gap;
    if (textRight - textLeft < 4)
        return;
    int line = 0;
    for (int y = top + gap; y + 1 <= bottom - gap; y += 4, ++line) {
        const int inParagraph = line % 5;
        if (inParagraph == 4)
            continue;
        const int end = inParagraph == 3 ? textLeft + (textRight - textLeft) * 3 / 5 : textRight;
        p.fillRect(QRect(QPoint(textLeft, y), QPoint(end, y + 1)), Qt::gray);
    }
}

SetupDialog::SetupDialog(const PrinterSetupChoice& start, const QMarginsF* margins, QPageLayout::Unit units,
                         QWidget* parent)
    : QDialog(parent), units_(paperUnit(units))
{
    setWindowTitle(margins ? tr("Page Setup") : tr("Print Setup"));

    printers_ = new QComboBox;
    printers_->setObjectName(QStringLiteral("printer"));
    printers_->addItems(QPrinterInfo::availablePrinterNames());
    printers_->setCurrentIndex(printers_->findText(start.printerName));

    papers_ = new QComboBox;
    papers_->setObjectName(QStringLiteral("paper"));
    portrait_ = new QRadioButton(tr("P&ortrait"));
    portrait_->setObjectName(QStringLiteral("portrait"));
    landscape_ = new QRadioButton(tr("L&andscape"));
    landscape_->setObjectName(QStringLiteral("landscape"));
    (start.orientation == QPageLayout::Landscape ? landscape_ : portrait_)->setChecked(true);
    fillPapers(start.paper);
    connect(printers_, &QComboBox::currentTextChanged, this, [this] {
        const int i = papers_->currentIndex();
        fillPapers(i >= 0 ? paperSizes_[size_t(i)] : QPageSize());
    });

    auto* printerBox = new QGroupBox(tr("Printer"));
    auto* printerForm = new QFormLayout(printerBox);
    printerForm->addRow(tr("&Name:"), printers_);
    auto* paperBox = new QGroupBox(tr("Paper"));
    auto* paperForm = new QFormLayout(paperBox);
    paperForm->addRow(tr("Si&ze:"), papers_);
    auto* orientationBox = new QGroupBox(tr("Orientation"));
    auto* orientationLayout = new QVBoxLayout(orientationBox);
    orientationLayout->addWidget(portrait_);
    orientationLayout->addWidget(landscape_);

    auto* layout = new QVBoxLayout(this);
    if (margins) {
        picture_ = new PagePicture;
        layout->addWidget(picture_, 0, Qt::AlignHCenter);
    }
    layout->addWidget(printerBox);
    auto* row = new QHBoxLayout;
    row->addWidget(paperBox, 1);
    row->addWidget(orientationBox);
    layout->addLayout(row);

    if (margins) {
        auto* marginBox = new QGroupBox(tr("Margins"));
        auto* marginForm = new QFormLayout(marginBox);
        const char* names[4] = {"marginLeft", "marginTop", "marginRight", "marginBottom"};
        const QString labels[4] = {tr("&Left:"), tr("&Top:"), tr("&Right:"), tr("&Bottom:")};
        const qreal values[4] = {margins->left(), margins->top(), margins->right(), margins->bottom()};
        for (int i = 0; i < 4; ++i) {
            auto* spin = new QDoubleSpinBox;
            spin->setObjectName(QString::fromLatin1(names[i]));
            spin->setDecimals(2);
            spin->setRange(0, 10000);
            spin->setSuffix(unitSuffix(units));
            spin->setValue(values[i]);
            margins_[i] = spin;
            marginForm->addRow(labels[i], spin);
        }
        layout->addWidget(marginBox);
        connect(papers_, &QComboBox::currentIndexChanged, this, &SetupDialog::showPage);
        connect(landscape_, &QRadioButton::toggled, this, &SetupDialog::showPage);
        for (QDoubleSpinBox* spin : margins_)
            connect(spin, &QDoubleSpinBox::valueChanged, this, &SetupDialog::showPage);
        showPage();
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void SetupDialog::fillPapers(const QPageSize& keep)
{
    const QList<QPageSize> supported = QPrinterInfo::printerInfo(printers_->currentText()).supportedPageSizes();
    paperSizes_.assign(supported.begin(), supported.end());
    if (paperSizes_.empty())
        for (QPageSize::PageSizeId id : commonPapers)
            paperSizes_.emplace_back(id);
    auto kept = std::find_if(paperSizes_.begin(), paperSizes_.end(),
                             [&](const QPageSize& s) { return keep.isValid() && s.isEquivalentTo(keep); });
    if (kept == paperSizes_.end() && keep.isValid()) {
        paperSizes_.insert(paperSizes_.begin(), keep);
        kept = paperSizes_.begin();
    }
    papers_->clear();
    for (const QPageSize& s : paperSizes_)
        papers_->addItem(s.name());
    papers_->setCurrentIndex(kept == paperSizes_.end() ? 0 : int(kept - paperSizes_.begin()));
}

void SetupDialog::showPage()
{
    const int i = papers_->currentIndex();
    if (i < 0)
        return;
    QSizeF paper = paperSizes_[size_t(i)].size(units_);
    if (landscape_->isChecked())
        paper.transpose();
    picture_->SetPage(paper, Margins());
}

PrinterSetupChoice SetupDialog::Choice() const
{
    PrinterSetupChoice c;
    c.printerName = printers_->currentText();
    const int i = papers_->currentIndex();
    if (i >= 0)
        c.paper = paperSizes_[size_t(i)];
    c.orientation = landscape_->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    return c;
}

QMarginsF SetupDialog::Margins() const
{
    if (!margins_[0])
        return {};
    return QMarginsF(margins_[0]->value(), margins_[1]->value(), margins_[2]->value(), margins_[3]->value());
}

}  // namespace print
