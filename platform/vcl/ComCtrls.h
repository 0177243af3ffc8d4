#pragma once
#include "vcl/Controls.h"

class TProgressBar : public TWinControl {
public:
    explicit TProgressBar(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TProgressBar"); }
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    int Step() const { return step_; }
    bool Smooth() const { return smooth_; }
    // A range whose maximum lies below its minimum is refused: "TProgressBar property out of range".
    void SetMin(int v);
    void SetMax(int v);
    void SetPosition(int v);
    void SetStep(int v) { step_ = v; }
    void SetSmooth(bool v);
    // Advances by Step and draws at once, without letting the message loop run.
    void StepIt();
    // The platform's height for a bar: the system's vertical scroll-bar arrow height.
    static int DefaultHeight();

protected:
    bool FillsBackground() const override { return false; }

private:
    class Bar;
    Bar* bar_;
    int min_ = 0, max_ = 100, position_ = 0, step_ = 10;
    bool smooth_ = false;
};
