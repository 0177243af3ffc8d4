#include "vcl/ExtCtrls.h"

#include "graphics/Picture.h"
#include "system/SysUtils.h"

#include <QPainter>
#include <QWidget>
#include <qdrawutil.h>

class TPanel::Widget : public QWidget {
public:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QRect r = rect();
        if (border == bsSingleBorder) {
            p.setPen(palette().color(QPalette::WindowText));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            r.adjust(1, 1, -1, -1);
        }
        for (TPanelBevel bevel : {outer, inner}) {
            if (bevel == bvNone)
                continue;
            qDrawShadePanel(&p, r, palette(), bevel == bvLowered, 1);
            r.adjust(1, 1, -1, -1);
        }
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(font());
        p.drawText(r, Qt::AlignCenter, caption);
    }
    TPanelBevel inner = bvNone, outer = bvRaised;
    TBorderStyle border = bsNoBorder;
    QString caption;
};

TPanel::TPanel(TComponent* owner) : TWinControl(owner), panel_(new Widget)
{
    panel_->setFocusPolicy(Qt::NoFocus);
    SetWidget(panel_);
}

void TPanel::SetBevelInner(TPanelBevel v)
{
    panel_->inner = v;
    panel_->update();
}
void TPanel::SetBevelOuter(TPanelBevel v)
{
    panel_->outer = v;
    panel_->update();
}
void TPanel::SetBorderStyle(TBorderStyle v)
{
    panel_->border = v;
    panel_->update();
}
void TPanel::ApplyCaption()
{
    panel_->caption = Caption();
    panel_->update();
}

class TImage::Widget : public QWidget {
public:
    void paintEvent(QPaintEvent*) override
    {
        if (!image.isNull()) {
            QPainter p(this);
            p.drawImage(0, 0, image);
        }
    }
    QImage image;
};

TImage::TImage(TComponent* owner) : TControl(owner), view_(new Widget)
{
    view_->setFocusPolicy(Qt::NoFocus);
    SetWidget(view_);
}

void TImage::LoadPicture(const QString& resourceOrPath)
{
    picture_ = graphics::LoadPicture(resourceOrPath);
    view_->image = picture_;
    view_->update();
}

TTimer::TTimer(TComponent* owner) : TComponent(owner), timer_(new QTimer)
{
    timer_->setTimerType(Qt::CoarseTimer);
    QObject::connect(timer_, &QTimer::timeout, [this] {
        if (enabled_)
            CallEvent(OnTimer, this);
    });
    UpdateTimer();
}

TTimer::~TTimer()
{
    delete timer_;
}

void TTimer::SetInterval(int ms)
{
    if (interval_ == ms)
        return;
    interval_ = ms;
    UpdateTimer();
}

void TTimer::SetEnabled(bool v)
{
    if (enabled_ == v)
        return;
    enabled_ = v;
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    timer_->stop();
    if (!enabled_ || interval_ <= 0)
        return;
    timer_->start(interval_);
    if (!timer_->isActive())
        throw EOutOfResources(QString::fromLatin1(SysText::NoTimers));
}
