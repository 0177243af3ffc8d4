#include "vcl/Buttons.h"

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner), button_(new QToolButton)
{
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SetWidget(button_);
    QObject::connect(button_, &QToolButton::clicked, [this] { Click(); });
}

void TSpeedButton::SetFlat(bool v)
{
    flat_ = v;
    button_->setAutoRaise(v);
    OpaqueChanged();
}

void TSpeedButton::ApplyCaption()
{
    // A speed button shows '&' as written: it has no accelerator.
    QString text = Caption();
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    button_->setText(text);
}
