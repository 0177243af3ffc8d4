#include "vcl/ColorBox.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPixmap>

TColorBox::TColorBox(TComponent* owner) : TWinControl(owner), combo_(new QComboBox)
{
    combo_->setEditable(false);
    combo_->setFocusPolicy(Qt::StrongFocus);
    combo_->setMaxVisibleItems(8);
    combo_->setIconSize(QSize(14, 12));
    for (const TColorName& c : ColorBoxColors())
        combo_->addItem(QString::fromLatin1(c.name), QVariant::fromValue<uint>(c.color));
    FillSwatches();
    combo_->setCurrentIndex(0);
    SetWidget(combo_);
    SetColor(clWindow);
    SetParentColor(false);
    QObject::connect(combo_, &QComboBox::activated, [this](int) { CallEvent(OnChange, this); });
}

void TColorBox::FillSwatches()
{
    for (int i = 0; i < combo_->count(); ++i) {
        QPixmap swatch(14, 12);
        swatch.fill(Qt::transparent);
        QPainter p(&swatch);
        p.setPen(Qt::black);
        p.setBrush(ColorToQColor(TColor(combo_->itemData(i).toUInt())));
        p.drawRect(0, 0, 13, 11);
        combo_->setItemIcon(i, QIcon(swatch));
    }
}

void TColorBox::ApplyAppearance()
{
    TWinControl::ApplyAppearance();
    FillSwatches();
}

TColor TColorBox::Selected() const
{
    const int i = combo_->currentIndex();
    return i < 0 ? clBlack : TColor(combo_->itemData(i).toUInt());
}

void TColorBox::SetSelected(TColor color)
{
    const int i = combo_->findData(QVariant::fromValue<uint>(color));
    if (i >= 0)
        combo_->setCurrentIndex(i);
}

void TColorBox::SetItemHeight(int h)
{
    combo_->view()->setStyleSheet(QStringLiteral("QAbstractItemView::item { height: %1px; }").arg(h));
}
