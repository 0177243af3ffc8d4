#pragma once
// One open element of the media control interface: a music file played by GStreamer's playbin.
// Every call belongs to the GUI thread; the bus is read there too, so Finished and ModeChanged
// arrive on that thread.
#include <QObject>
#include <QString>

#include <memory>

namespace media {

class Device : public QObject {
    Q_OBJECT
public:
    enum class Mode { NotReady, Stopped, Playing, Paused, Seeking, Open };

    // Opens the file with the device its type calls for and waits (bounded) until it is ready.
    // Throws EMCIDeviceError with the media system's text; nothing stays open on failure.
    static std::unique_ptr<Device> Open(const QString& fileName);
    ~Device() override;

    void Close();
    bool IsOpen() const;

    void Play();
    void Pause();
    void Resume();
    void Stop();
    void Seek(qint64 ms);
    void SeekToStart();
    void SeekToEnd();
    void Step(qint64 ms);
    void Back(qint64 ms);

    qint64 Position() const;
    qint64 Length() const;
    Mode GetMode() const;

    bool CanPlay() const;
    bool CanStep() const;
    bool CanRecord() const;
    bool CanEject() const;
    QString DeviceType() const;

signals:
    void Finished();
    void ModeChanged();

private:
    struct Impl;
    Device();
    void open(const QString& fileName);
    void requireOpen() const;
    void setMode(Mode mode);
    void pausePipeline();
    void playPipeline();
    void seekPipeline(qint64 ms);
    void moveTo(qint64 ms);
    void goToEnd();
    void readBus();

    std::unique_ptr<Impl> d_;
};

}  // namespace media
