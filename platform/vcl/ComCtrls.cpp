#include "vcl/ComCtrls.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

class TProgressBar::Bar : public QWidget {
public:
    explicit Bar(TProgressBar* owner) : owner_(owner) { }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        qDrawShadePanel(&p, rect(), palette(), true, 1, &palette().brush(QPalette::Button));
        const QRect inner = rect().adjusted(2, 2, -2, -2);
        const int range = owner_->max_ - owner_->min_;
        if (range <= 0 || inner.width() <= 0)
            return;
        const int filled = int(qint64(inner.width()) * (owner_->position_ - owner_->min_) / range);
        const QColor c = palette().color(QPalette::Highlight);
        if (owner_->smooth_) {
            p.fillRect(QRect(inner.left(), inner.top(), filled, inner.height()), c);
            return;
        }
        const int chunk = std::max(2, inner.height() * 2 / 3);
        for (int x = 0; x + chunk <= filled + chunk / 2 && x < inner.width(); x += chunk + 2)
            p.fillRect(QRect(inner.left() + x, inner.top(), std::min(chunk, inner.width() - x), inner.height()), c);
    }

private:
    TProgressBar* owner_;
};

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner), bar_(new Bar(this))
{
    bar_->setFocusPolicy(Qt::NoFocus);
    SetWidget(bar_);
    SetTabStop(false);
}

int TProgressBar::DefaultHeight()
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void TProgressBar::SetMin(int v)
{
    if (v > max_)
        RaisePropertyOutOfRange(this);
    min_ = v;
    position_ = std::max(position_, min_);
}

void TProgressBar::SetMax(int v)
{
    if (v < min_)
        RaisePropertyOutOfRange(this);
    max_ = v;
    position_ = std::min(position_, max_);
}

void TProgressBar::SetPosition(int v)
{
    position_ = std::clamp(v, min_, max_);
    if (bar_->isVisible())
        bar_->repaint();
}

void TProgressBar::SetSmooth(bool v)
{
    smooth_ = v;
}

void TProgressBar::StepIt()
{
    // like the system's control, stepping past the end wraps to the start
    int next = position_ + step_;
    if (next > max_)
        next = min_ + (next - max_);
    position_ = std::clamp(next, min_, max_);
    if (bar_->isVisible())
        bar_->repaint();
}
