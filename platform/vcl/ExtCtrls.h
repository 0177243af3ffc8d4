#pragma once
#include "vcl/Controls.h"

#include <QImage>
#include <QTimer>

enum TPanelBevel { bvNone, bvLowered, bvRaised };
enum TBorderStyle { bsNoBorder, bsSingleBorder };

class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TPanel"); }
    void SetBevelInner(TPanelBevel v);
    void SetBevelOuter(TPanelBevel v);
    void SetBorderStyle(TBorderStyle v);

protected:
    bool Opaque() const override { return false; }
    void ApplyCaption() override;

private:
    class Widget;
    Widget* panel_;
};

class TImage : public TControl {
public:
    explicit TImage(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TImage"); }
    // Loads the picture (a resource or a file); a picture that cannot be decoded raises.
    void LoadPicture(const QString& resourceOrPath);
    const QImage& Picture() const { return picture_; }

protected:
    bool FillsBackground() const override { return false; }

private:
    class Widget;
    QImage picture_;
    Widget* view_;
};

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;
    QString ClassName() const override { return QStringLiteral("TTimer"); }
    int Interval() const { return interval_; }
    // Re-arms the timer only when the value changes.
    void SetInterval(int ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    TNotifyEvent OnTimer;
    QTimer* Timer() const { return timer_; }

private:
    void UpdateTimer();
    QTimer* timer_;
    int interval_ = 1000;
    bool enabled_ = true;
};
