#pragma once
// The media player bar: nine buttons that send their commands to one open device of the media
// control interface. The buttons follow what the device can do and what it is doing; with no device
// open all of them are disabled, and every command but Open and Close fails "No MCI device open".
#include "vcl/Controls.h"

#include <QString>

#include <array>
#include <memory>

namespace media {
class Device;
}
class QAbstractButton;

enum TMPBtnType { btPlay, btPause, btStop, btNext, btPrev, btStep, btBack, btRecord, btEject };
enum TMPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };

class TMediaPlayer : public TWinControl {
public:
    static constexpr int ButtonCount = 9;

    explicit TMediaPlayer(TComponent* owner);
    ~TMediaPlayer() override;
    QString ClassName() const override { return QStringLiteral("TMediaPlayer"); }

    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& fileName) { fileName_ = fileName; }

    // Closes an open device first, then opens FileName and waits until it is ready. On failure raises
    // EMCIDeviceError with the media system's text, and the player is left closed.
    void Open();
    // With no device open nothing happens. A failing close keeps the device and only notes the
    // error (ErrorMessage).
    void Close();

    void Play();   // from the start when the position is at the end
    void Pause();  // a paused device goes on playing
    void Stop();
    void Next();      // to the end
    void Previous();  // to the start
    void Step();      // Frames forward
    void Back();      // Frames back

    // Milliseconds; 0 with no device open.
    qint64 Position() const;
    qint64 Length() const;
    TMPModes Mode() const;
    // The distance of Step and Back: a tenth of the length, set when a device opens.
    qint64 Frames() const { return frames_; }
    // Non-zero while a device is open; every open gets a new one.
    int DeviceID() const { return device_ ? deviceId_ : 0; }
    const QString& ErrorMessage() const { return errorMessage_; }

    bool ButtonEnabled(TMPBtnType button) const { return enabled_[button]; }
    QAbstractButton* ButtonWidget(TMPBtnType button) const;

protected:
    bool WidgetEvent(QObject* target, QEvent* event) override;

private:
    class Bar;
    class Button;
    media::Device& device() const;
    void press(TMPBtnType button);
    void updateButtons();
    void moveCurrent(int direction);

    Bar* bar_;
    std::array<Button*, ButtonCount> buttons_{};
    std::array<bool, ButtonCount> enabled_{};
    std::unique_ptr<media::Device> device_;
    QString fileName_;
    QString errorMessage_;
    qint64 frames_ = 0;
    int deviceId_ = 0;
    int current_ = btPlay;
};
