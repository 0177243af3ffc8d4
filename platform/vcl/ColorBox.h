#pragma once
#include "vcl/StdCtrls.h"

#include <QComboBox>
#include <QIcon>

// A colour's 14 x 12 swatch in a list item: the colour framed in black.
QIcon ColorSwatch(const QColor& color);

// A drop-down list of the 50 named colours with swatches. Every change of the selection by the
// user raises OnChange (also an arrow-key step on the closed box); setting Selected does not.
class TColorBox : public TCustomComboBox {
public:
    explicit TColorBox(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TColorBox"); }
    TColor Selected() const;
    void SetSelected(TColor color);
    void SetDefaultColorColor(TColor c) { defaultColorColor_ = c; }
    void SetNoneColorColor(TColor c) { noneColorColor_ = c; }
    void SetItemHeight(int h);
    int ItemIndex() const { return combo_->currentIndex(); }
    QComboBox* Combo() const { return combo_; }
    TNotifyEvent OnChange;

    void ApplyAppearance() override;

private:
    class ItemDelegate;
    void FillSwatches();
    QComboBox* combo_;
    ItemDelegate* delegate_;
    QList<QRgb> swatchColors_;
    TColor defaultColorColor_ = clBlack;
    TColor noneColorColor_ = clBlack;
};
