#pragma once
#include "vcl/StdCtrls.h"

#include <QToolButton>

// A speed button never takes the focus; a flat one draws no background of its own.
class TSpeedButton : public TControl {
public:
    explicit TSpeedButton(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TSpeedButton"); }
    bool Flat() const { return flat_; }
    void SetFlat(bool v);
    QToolButton* Button() const { return button_; }

protected:
    void ApplyCaption() override;
    bool FillsBackground() const override { return !flat_; }
    bool Opaque() const override { return !flat_; }
    QList<QPalette::ColorRole> BackgroundRoles() const override { return {QPalette::Button}; }

private:
    QToolButton* button_;
    bool flat_ = false;
};

// A push button that could carry a picture; ours carry captions only.
class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* owner) : TButton(owner) { }
    QString ClassName() const override { return QStringLiteral("TBitBtn"); }
};
