#include "vcl/MPlayer.h"

#include "media/Device.h"
#include "system/SysUtils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QStyleOption>

namespace {

// The glyphs, drawn once per button kind: a small coloured shape on a transparent ground.
QPixmap drawGlyph(TMPBtnType kind)
{
    static const QColor colours[TMediaPlayer::ButtonCount] = {
        QColor(0, 128, 0),  QColor(160, 140, 0), QColor(176, 0, 0), QColor(0, 0, 160), QColor(0, 0, 160),
        QColor(0, 96, 128), QColor(0, 96, 128),  QColor(200, 0, 0), QColor(0, 0, 0),
    };
    QPixmap pixmap(16, 11);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::NoPen);
    p.setBrush(colours[kind]);
    const auto right = [&p](int x) { p.drawPolygon(QPolygon({QPoint(x, 0), QPoint(x + 6, 5), QPoint(x, 10)})); };
    const auto left = [&p](int x) { p.drawPolygon(QPolygon({QPoint(x + 6, 0), QPoint(x, 5), QPoint(x + 6, 10)})); };
    switch (kind) {
    case btPlay:
        right(5);
        break;
    case btPause:
        p.drawRect(4, 0, 3, 11);
        p.drawRect(9, 0, 3, 11);
        break;
    case btStop:
        p.drawRect(3, 0, 10, 11);
        break;
    case btNext:
        right(4);
        p.drawRect(11, 0, 2, 11);
        break;
    case btPrev:
        p.drawRect(3, 0, 2, 11);
        left(6);
        break;
    case btStep:
        right(1);
        right(8);
        break;
    case btBack:
        left(1);
        left(8);
        break;
    case btRecord:
        p.setRenderHint(QPainter::Antialiasing);
        p.drawEllipse(QRectF(2.5, 0, 11, 11));
        break;
    case btEject:
        p.drawPolygon(QPolygon({QPoint(2, 6), QPoint(8, 0), QPoint(14, 6)}));
        p.drawRect(2, 8, 13, 3);
        break;
    }
    return pixmap;
}

TMPModes modeOf(media::Device::Mode mode)
{
    using M = media::Device::Mode;
    switch (mode) {
    case M::Stopped:
        return mpStopped;
    case M::Playing:
        return mpPlaying;
    case M::Paused:
        return mpPaused;
    case M::Seeking:
        return mpSeeking;
    case M::Open:
        return mpOpen;
    case M::NotReady:
        break;
    }
    return mpNotReady;
}

}  // namespace

// The bar lays its buttons side by side over its whole width.
class TMediaPlayer::Bar : public QWidget {
public:
    explicit Bar(TMediaPlayer* owner) : owner_(owner) { }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    TMediaPlayer* owner_;
};

// One button: a raised panel with its glyph, greyed while disabled, and the focus frame while the
// bar has the focus and this is its current button.
class TMediaPlayer::Button : public QAbstractButton {
public:
    Button(TMediaPlayer* owner, TMPBtnType kind)
        : QAbstractButton(owner->bar_), owner_(owner), kind_(kind), glyph_(drawGlyph(kind))
    {
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QStyleOptionButton option;
        option.initFrom(this);
        // Drawn in the system's button colours, whatever the form's colour.
        option.palette = QApplication::palette();
        option.palette.setCurrentColorGroup(isEnabled() ? QPalette::Active : QPalette::Disabled);
        option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);
        const QPoint at =
            rect().center() - QPoint(glyph_.width() / 2, glyph_.height() / 2) + (isDown() ? QPoint(1, 1) : QPoint());
        if (isEnabled()) {
            p.drawPixmap(at, glyph_);
        } else {
            // the classic engraved look: a light copy below right, the shadow colour on top
            p.drawPixmap(at + QPoint(1, 1), tinted(option.palette.color(QPalette::Light)));
            p.drawPixmap(at, tinted(option.palette.color(QPalette::Dark)));
        }
        if (owner_->bar_->hasFocus() && owner_->current_ == kind_) {
            QStyleOptionFocusRect frame;
            frame.initFrom(this);
            frame.rect = rect().adjusted(3, 3, -3, -3);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &p, this);
        }
    }

private:
    QPixmap tinted(const QColor& colour) const
    {
        QPixmap out = glyph_;
        QPainter p(&out);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(out.rect(), colour);
        return out;
    }

    TMediaPlayer* owner_;
    TMPBtnType kind_;
    QPixmap glyph_;
};

void TMediaPlayer::Bar::resizeEvent(QResizeEvent*)
{
    for (int i = 0; i < ButtonCount; ++i) {
        const int x = i * width() / ButtonCount;
        owner_->buttons_[i]->setGeometry(x, 0, (i + 1) * width() / ButtonCount - x, height());
    }
}

TMediaPlayer::TMediaPlayer(TComponent* owner) : TWinControl(owner), bar_(new Bar(this))
{
    bar_->setFocusPolicy(Qt::StrongFocus);
    for (int i = 0; i < ButtonCount; ++i) {
        const auto kind = TMPBtnType(i);
        buttons_[i] = new Button(this, kind);
        QObject::connect(buttons_[i], &QAbstractButton::clicked, [this, kind] {
            current_ = kind;
            CallGuarded([this, kind] { press(kind); });
        });
    }
    SetWidget(bar_);
    updateButtons();
}

// Program end: a device still open is closed, which ends its playback.
TMediaPlayer::~TMediaPlayer()
{
    device_.reset();
}

QAbstractButton* TMediaPlayer::ButtonWidget(TMPBtnType button) const
{
    return buttons_[button];
}

media::Device& TMediaPlayer::device() const
{
    if (!device_)
        throw EMCIDeviceError(QString::fromLatin1(SysText::NoMciDevice));
    return *device_;
}

void TMediaPlayer::Open()
{
    Close();
    std::unique_ptr<media::Device> opened;
    try {
        opened = media::Device::Open(fileName_);
    } catch (const Exception& e) {
        errorMessage_ = e.Message();
        throw;
    }
    QObject::connect(opened.get(), &media::Device::ModeChanged, opened.get(),
                     [this] { CallGuarded([this] { updateButtons(); }); });
    device_ = std::move(opened);
    ++deviceId_;
    errorMessage_.clear();
    frames_ = device_->Length() / 10;
    updateButtons();
}

void TMediaPlayer::Close()
{
    if (!device_)
        return;
    try {
        device_->Close();
    } catch (const Exception& e) {
        errorMessage_ = e.Message();
        return;
    }
    device_.reset();
    errorMessage_.clear();
    updateButtons();
}

void TMediaPlayer::Play()
{
    device().Play();
    updateButtons();
}

void TMediaPlayer::Pause()
{
    media::Device& d = device();
    if (d.GetMode() == media::Device::Mode::Paused)
        d.Resume();
    else
        d.Pause();
    updateButtons();
}

void TMediaPlayer::Stop()
{
    device().Stop();
    updateButtons();
}

void TMediaPlayer::Next()
{
    device().SeekToEnd();
    updateButtons();
}

void TMediaPlayer::Previous()
{
    device().SeekToStart();
    updateButtons();
}

void TMediaPlayer::Step()
{
    device().Step(frames_);
    updateButtons();
}

void TMediaPlayer::Back()
{
    device().Back(frames_);
    updateButtons();
}

qint64 TMediaPlayer::Position() const
{
    return device_ ? device_->Position() : 0;
}

qint64 TMediaPlayer::Length() const
{
    return device_ ? device_->Length() : 0;
}

TMPModes TMediaPlayer::Mode() const
{
    return device_ ? modeOf(device_->GetMode()) : mpNotReady;
}

// Record and Eject are never usable here: no device of ours records or has a tray.
void TMediaPlayer::press(TMPBtnType button)
{
    switch (button) {
    case btPlay:
        Play();
        break;
    case btPause:
        Pause();
        break;
    case btStop:
        Stop();
        break;
    case btNext:
        Next();
        break;
    case btPrev:
        Previous();
        break;
    case btStep:
        Step();
        break;
    case btBack:
        Back();
        break;
    case btRecord:
    case btEject:
        break;
    }
}

void TMediaPlayer::updateButtons()
{
    enabled_.fill(false);
    if (device_) {
        const TMPModes mode = Mode();
        const bool running = mode == mpPlaying || mode == mpRecording;
        const bool holding = running || mode == mpPaused;
        enabled_[btPlay] = !running && device_->CanPlay();
        enabled_[btRecord] = !running && device_->CanRecord();
        enabled_[btPause] = holding;
        enabled_[btStop] = holding;
        enabled_[btNext] = true;
        enabled_[btPrev] = true;
        enabled_[btStep] = device_->CanStep();
        enabled_[btBack] = device_->CanStep();
        enabled_[btEject] = device_->CanEject();
    }
    for (int i = 0; i < ButtonCount; ++i)
        buttons_[i]->setEnabled(enabled_[i]);
}

void TMediaPlayer::moveCurrent(int direction)
{
    for (int i = current_ + direction; i >= 0 && i < ButtonCount; i += direction) {
        if (enabled_[i]) {
            buttons_[current_]->update();
            current_ = i;
            buttons_[current_]->update();
            return;
        }
    }
}

bool TMediaPlayer::WidgetEvent(QObject* target, QEvent* event)
{
    if (target == bar_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        buttons_[current_]->update();
    if (target != bar_ || event->type() != QEvent::KeyPress)
        return TWinControl::WidgetEvent(target, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        moveCurrent(-1);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        moveCurrent(1);
        return true;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (enabled_[current_])
            CallGuarded([this] { press(TMPBtnType(current_)); });
        return true;
    default:
        return TWinControl::WidgetEvent(target, event);
    }
}
