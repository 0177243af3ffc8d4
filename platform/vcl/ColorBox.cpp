#include "vcl/ColorBox.h"

#include "vcl/ItemDelegates.h"

#include <QItemDelegate>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStandardItemModel>

QIcon ColorSwatch(const QColor& color)
{
    QPixmap swatch(14, 12);
    swatch.fill(Qt::transparent);
    QPainter p(&swatch);
    p.setPen(Qt::black);
    p.setBrush(color);
    p.drawRect(0, 0, 13, 11);
    return QIcon(swatch);
}

// The list's own item look, with a fixed item height when one is set.
class TColorBox::ItemDelegate : public FixedHeightDelegate<QItemDelegate> {
    using FixedHeightDelegate::FixedHeightDelegate;
};

TColorBox::TColorBox(TComponent* owner) : TCustomComboBox(owner), combo_(new QComboBox)
{
    combo_->setEditable(false);
    combo_->setFocusPolicy(Qt::StrongFocus);
    combo_->setMaxVisibleItems(8);
    combo_->setIconSize(QSize(14, 12));
    const std::vector<TColorName>& colors = ColorBoxColors();
    auto* model = new QStandardItemModel(int(colors.size()), 1, combo_);
    for (int i = 0; i < int(colors.size()); ++i) {
        auto* item = new QStandardItem(QString::fromLatin1(colors[size_t(i)].name));
        item->setData(QVariant::fromValue<uint>(colors[size_t(i)].color), Qt::UserRole);
        model->setItem(i, item);
    }
    combo_->setModel(model);
    delegate_ = new ItemDelegate(combo_->view());
    combo_->setItemDelegate(delegate_);
    // Every item is one line and one swatch: the list measures the first only.
    if (auto* list = qobject_cast<QListView*>(combo_->view()))
        list->setUniformItemSizes(true);
    FillSwatches();
    combo_->setCurrentIndex(0);
    SetWidget(combo_);
    QObject::connect(combo_, &QComboBox::activated, [this](int) { CallEvent(OnChange, this); });
}

// Drawn again only when a swatch's colour has changed (system colours follow the desktop).
void TColorBox::FillSwatches()
{
    QList<QRgb> colors;
    for (int i = 0; i < combo_->count(); ++i)
        colors.append(ColorToQColor(TColor(combo_->itemData(i).toUInt())).rgba());
    if (colors == swatchColors_)
        return;
    swatchColors_ = colors;
    for (int i = 0; i < colors.size(); ++i)
        combo_->setItemIcon(i, ColorSwatch(QColor::fromRgba(colors[i])));
}

void TColorBox::ApplyAppearance()
{
    TCustomComboBox::ApplyAppearance();
    // the list takes the box's colour; its scroll bar is the system's, as every scroll bar is
    if (QScrollBar* bar = combo_->view()->verticalScrollBar()) {
        QPalette p = bar->palette();
        SystemPalette::ApplyFaceRoles(p);
        bar->setPalette(p);
    }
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
    delegate_->SetHeight(h);
}
