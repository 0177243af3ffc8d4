#pragma once
#include "vcl/Controls.h"

// The media player bar. Without an open device every request but Close fails.
class TMediaPlayer : public TWinControl {
public:
    explicit TMediaPlayer(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TMediaPlayer"); }
    void Stop();
    void Close();

private:
    bool open_ = false;
};
