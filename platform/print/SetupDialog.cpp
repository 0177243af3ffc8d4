#include "print/SetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace print {

namespace {

// A queue without a driver names no paper of its own.
const QPageSize::PageSizeId commonPapers[] = {QPageSize::A4,     QPageSize::A3,     QPageSize::A5,
                                              QPageSize::B5,     QPageSize::Letter, QPageSize::Legal,
                                              QPageSize::Executive, QPageSize::Tabloid};

QString unitSuffix(QPageLayout::Unit units)
{
    switch (units) {
    case QPageLayout::Millimeter: return QStringLiteral(" mm");
    case QPageLayout::Inch: return QStringLiteral(" in");
    case QPageLayout::Point: return QStringLiteral(" pt");
    case QPageLayout::Pica: return QStringLiteral(" P");
    case QPageLayout::Didot: return QStringLiteral(" DD");
    case QPageLayout::Cicero: return QStringLiteral(" CC");
    }
    return {};
}

}  // namespace

SetupDialog::SetupDialog(const PrinterSetupChoice& start, const QMarginsF* margins, QPageLayout::Unit units,
                         QWidget* parent)
    : QDialog(parent)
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
