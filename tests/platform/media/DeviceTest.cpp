#include "media/Device.h"
#include "platform/media/ToneFiles.h"
#include "system/SysUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using media::Device;
using Mode = Device::Mode;

namespace {

constexpr qint64 toneMs = 3000;
constexpr int generousWait = 15000;

class DeviceTest : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        tone_files::ensureApplication();
        dir = new QTemporaryDir;
        ASSERT_TRUE(dir->isValid());
        ASSERT_TRUE(tone_files::makeWav(path("tone.wav"), toneMs / 1000.0));
        ASSERT_TRUE(tone_files::makeMp3(path("tone.wav"), path("tone.mp3")));
        ASSERT_TRUE(QFile::copy(path("tone.mp3"), path("Lied für Åsa.mp3")));
        ASSERT_TRUE(QFile::copy(path("tone.wav"), path("TONE COPY.WAV")));
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    static QString path(const QString& name) { return dir->filePath(name); }

    static std::unique_ptr<Device> open(const QString& name)
    {
        std::unique_ptr<Device> device = Device::Open(path(name));
        EXPECT_TRUE(device && device->IsOpen());
        return device;
    }
    static bool waitForPosition(const Device& device, qint64 atLeast)
    {
        return QTest::qWaitFor([&] { return device.Position() >= atLeast; }, generousWait);
    }

    static bool heldOpen(const QString& file) { return tone_files::heldOpen(file); }

    static QTemporaryDir* dir;
};

QTemporaryDir* DeviceTest::dir = nullptr;

struct OpenCase {
    const char* file;
    const char* deviceType;
};

class DeviceOpen : public DeviceTest, public ::testing::WithParamInterface<OpenCase> { };

TEST_P(DeviceOpen, OpensReadyAndStoppedAtTheStart)
{
    const std::unique_ptr<Device> device = open(QString::fromUtf8(GetParam().file));
    EXPECT_EQ(device->DeviceType(), QLatin1String(GetParam().deviceType));
    EXPECT_NEAR(device->Length(), toneMs, 100);
    EXPECT_EQ(device->Position(), 0);
    EXPECT_EQ(device->GetMode(), Mode::Stopped);
    EXPECT_TRUE(device->CanPlay());
    EXPECT_TRUE(device->CanStep());
    EXPECT_FALSE(device->CanRecord());
    EXPECT_FALSE(device->CanEject());
}

INSTANTIATE_TEST_SUITE_P(Files, DeviceOpen,
                         ::testing::Values(OpenCase{"tone.wav", "waveaudio"}, OpenCase{"tone.mp3", "mpegvideo"},
                                           OpenCase{"Lied für Åsa.mp3", "mpegvideo"},
                                           OpenCase{"TONE COPY.WAV", "waveaudio"}));

TEST_F(DeviceTest, RelativeNameIsFoundInTheCurrentFolder)
{
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir->path()));
    std::unique_ptr<Device> device;
    EXPECT_NO_THROW(device = Device::Open(QStringLiteral("tone.wav")));
    QDir::setCurrent(before);
    ASSERT_TRUE(device);
    EXPECT_NEAR(device->Length(), toneMs, 100);
}

class DeviceTransport : public DeviceTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(DeviceTransport, PlayPauseResumeStopMoveThePosition)
{
    const std::unique_ptr<Device> device = open(QString::fromUtf8(GetParam()));
    QSignalSpy modes(device.get(), &Device::ModeChanged);

    device->Play();
    EXPECT_EQ(device->GetMode(), Mode::Playing);
    EXPECT_EQ(modes.count(), 1);
    ASSERT_TRUE(waitForPosition(*device, 400));

    device->Pause();
    EXPECT_EQ(device->GetMode(), Mode::Paused);
    const qint64 paused = device->Position();
    QTest::qWait(300);
    EXPECT_NEAR(device->Position(), paused, 20);

    device->Resume();
    EXPECT_EQ(device->GetMode(), Mode::Playing);
    ASSERT_TRUE(waitForPosition(*device, paused + 300));

    device->Stop();
    EXPECT_EQ(device->GetMode(), Mode::Stopped);
    const qint64 stopped = device->Position();
    EXPECT_GE(stopped, paused + 300);
    const int changes = modes.count();
    device->Stop();
    EXPECT_EQ(modes.count(), changes);
    QTest::qWait(300);
    EXPECT_NEAR(device->Position(), stopped, 20);

    device->Play();  // Stop keeps the place: play goes on from there
    EXPECT_GE(device->Position(), stopped - 50);
    ASSERT_TRUE(waitForPosition(*device, stopped + 200));
}

TEST_P(DeviceTransport, StepsBackAndSeeksOnAStoppedDevice)
{
    const std::unique_ptr<Device> device = open(QString::fromUtf8(GetParam()));
    const qint64 length = device->Length();
    struct Move {
        std::function<void(Device&)> apply;
        qint64 expected;
    };
    const Move moves[] = {
        {[](Device& d) { d.Step(500); }, 500},
        {[](Device& d) { d.Step(1000); }, 1500},
        {[](Device& d) { d.Back(300); }, 1200},
        {[](Device& d) { d.Back(5000); }, 0},
        {[](Device& d) { d.Seek(2000); }, 2000},
        {[](Device& d) { d.SeekToStart(); }, 0},
        {[](Device& d) { d.SeekToEnd(); }, length},
        {[](Device& d) { d.Back(1000); }, length - 1000},
        {[](Device& d) { d.Step(5000); }, length},
        {[](Device& d) { d.Seek(-5); }, 0},
        {[length](Device& d) { d.Seek(length + 10000); }, length},
    };
    for (size_t i = 0; i < std::size(moves); ++i) {
        moves[i].apply(*device);
        EXPECT_NEAR(device->Position(), moves[i].expected, 60) << "move " << i;
        EXPECT_EQ(device->GetMode(), Mode::Stopped) << "move " << i;
    }
}

TEST_P(DeviceTransport, StepWhilePlayingGoesOnPlayingAndSeekStops)
{
    const std::unique_ptr<Device> device = open(QString::fromUtf8(GetParam()));
    device->Play();
    ASSERT_TRUE(waitForPosition(*device, 100));

    device->Step(1000);
    EXPECT_GE(device->Position(), 1100 - 60);
    EXPECT_EQ(device->GetMode(), Mode::Playing);
    ASSERT_TRUE(waitForPosition(*device, 1400));

    device->Seek(500);
    EXPECT_EQ(device->GetMode(), Mode::Stopped);
    EXPECT_NEAR(device->Position(), 500, 60);
    QTest::qWait(300);
    EXPECT_NEAR(device->Position(), 500, 60);
}

TEST_P(DeviceTransport, FinishedOnTheGuiThreadThenPlayRewinds)
{
    const std::unique_ptr<Device> device = open(QString::fromUtf8(GetParam()));
    QThread* finishedOn = nullptr;
    QObject::connect(device.get(), &Device::Finished, [&] { finishedOn = QThread::currentThread(); });
    QSignalSpy finished(device.get(), &Device::Finished);

    device->Seek(device->Length() - 400);
    device->Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, generousWait));
    EXPECT_EQ(finishedOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(device->GetMode(), Mode::Stopped);
    EXPECT_EQ(device->Position(), device->Length());

    device->Play();
    EXPECT_LT(device->Position(), 500);
    EXPECT_EQ(device->GetMode(), Mode::Playing);
    ASSERT_TRUE(waitForPosition(*device, 600));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(device->GetMode(), Mode::Playing);
}

TEST_P(DeviceTransport, AnEndOvertakenByAMoveBackIsNotReported)
{
    const std::unique_ptr<Device> device = open(QString::fromUtf8(GetParam()));
    QSignalSpy finished(device.get(), &Device::Finished);
    device->Seek(device->Length() - 300);
    device->Play();
    QThread::msleep(1500);  // the stream ends while the GUI thread reads no events
    device->Back(1500);
    QTest::qWait(300);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(device->GetMode(), Mode::Playing);
    EXPECT_LT(device->Position(), device->Length());
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, generousWait));
}

INSTANTIATE_TEST_SUITE_P(Files, DeviceTransport, ::testing::Values("tone.wav", "tone.mp3"));

// Damaged files that still hold some sound play what there is and end.
struct DamagedCase {
    const char* file;
    std::function<bool(const QString&)> make;
};

class DeviceDamaged : public DeviceTest, public ::testing::WithParamInterface<DamagedCase> { };

TEST_P(DeviceDamaged, PlaysWhatThereIsToTheEnd)
{
    ASSERT_TRUE(GetParam().make(path(GetParam().file)));
    const std::unique_ptr<Device> device = open(GetParam().file);
    QSignalSpy finished(device.get(), &Device::Finished);
    device->Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, generousWait));
    EXPECT_EQ(device->Position(), device->Length());
    EXPECT_EQ(device->GetMode(), Mode::Stopped);
}

INSTANTIATE_TEST_SUITE_P(Files, DeviceDamaged,
                         ::testing::Values(DamagedCase{"no samples.wav", tone_files::makeEmptyWav},
                                           DamagedCase{"cut short.wav",
                                                       [](const QString& p) {
                                                           return tone_files::writeBytes(
                                                               p,
                                                               tone_files::head(DeviceTest::path("tone.wav"), 60000));
                                                       }},
                                           DamagedCase{"cut short.mp3",
                                                       [](const QString& p) {
                                                           return tone_files::writeBytes(
                                                               p,
                                                               tone_files::head(DeviceTest::path("tone.mp3"), 20000));
                                                       }}),
                         [](const auto& info) { return std::to_string(info.index); });

// A header that gives a short tone, then gigabytes of nothing (a sparse file): the device is ready
// at once and plays the tone that the header gives.
TEST_F(DeviceTest, WaveFileFarLongerThanItsHeaderPlaysTheTone)
{
    const QString padded = path("padded.wav");
    ASSERT_TRUE(QFile::copy(path("tone.wav"), padded));
    QFile file(padded);
    ASSERT_TRUE(file.resize(qint64(4) << 30));
    ::alarm(60);  // an open that walks the whole file would hang here: the alarm ends the run instead
    const std::unique_ptr<Device> device = open("padded.wav");
    ::alarm(0);
    EXPECT_EQ(device->DeviceType(), QStringLiteral("waveaudio"));
    EXPECT_NEAR(double(device->Length()), double(toneMs), 50);
    QSignalSpy finished(device.get(), &Device::Finished);
    device->Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, generousWait));
    EXPECT_EQ(device->Position(), device->Length());
    device->Close();
    EXPECT_TRUE(QFile::remove(padded));
}

struct RefusedCase {
    const char* name;
    std::function<QString()> make;                     // the file to open
    std::function<QStringList(const QString&)> texts;  // what the media system may say
};

class DeviceRefused : public DeviceTest, public ::testing::WithParamInterface<RefusedCase> { };

QString fixed(const char* text)
{
    return QString::fromUtf8(text);
}

QStringList saying(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list << fixed(text);
    return list;
}

TEST_P(DeviceRefused, OpenThrowsTheMediaSystemsText)
{
    const QString file = GetParam().make();
    ASSERT_FALSE(file.isEmpty());
    ::alarm(60);  // an open that waits for ever would hang here: the alarm ends the run instead
    try {
        Device::Open(file);
        FAIL() << "opened " << file.toStdString();
    } catch (const EMCIDeviceError& e) {
        EXPECT_TRUE(GetParam().texts(file).contains(e.Message())) << e.what();
    }
    ::alarm(0);
    EXPECT_FALSE(heldOpen(file));
}

INSTANTIATE_TEST_SUITE_P(
    Files, DeviceRefused,
    ::testing::Values(
        RefusedCase{"missing", [] { return DeviceTest::path("nowhere.wav"); },
                    [](const QString&) { return saying({"Resource not found."}); }},
        RefusedCase{"not_media",
                    [] {
                        const QString p = DeviceTest::path("letter.mp3");
                        return tone_files::writeBytes(p, "Dear reader,\nthis is no music.\n") ? p : QString();
                    },
                    [](const QString&) { return saying({"Could not determine type of stream."}); }},
        RefusedCase{"zero_length",
                    [] {
                        const QString p = DeviceTest::path("zero.wav");
                        return tone_files::writeBytes(p, QByteArray()) ? p : QString();
                    },
                    // a wave file is read as a stream
                    [](const QString&) {
                        return saying({"Stream contains no data.", "Stream doesn't contain enough data."});
                    }},
        RefusedCase{"cut_header",
                    [] {
                        const QString p = DeviceTest::path("cut header.wav");
                        return tone_files::writeBytes(p, tone_files::head(DeviceTest::path("tone.wav"), 30))
                            ? p
                            : QString();
                    },
                    // decodebin may swallow the parser's own error while it tries the parser out
                    [](const QString&) {
                        return saying({"The stream is of a different type than handled by this element.",
                                       "GStreamer encountered a general stream error."});
                    }},
        RefusedCase{"named_pipe",
                    [] {
                        const QString p = DeviceTest::path("pipe.wav");
                        return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0 ? p : QString();
                    },
                    [](const QString&) { return saying({"Could not open resource for reading."}); }},
        RefusedCase{"folder", [] { return DeviceTest::dir->path(); },
                    [](const QString& p) { return QStringList{QStringLiteral("\"%1\" is a directory.").arg(p)}; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceTest, OpenWithoutADecoderSaysAPlugInIsMissing)
{
    if (GstElementFactory* decoder = gst_element_factory_find("amrnbdec")) {
        gst_object_unref(decoder);
        GTEST_SKIP() << "an AMR decoder is installed";
    }
    const QString file = path("speech.amr");
    ASSERT_TRUE(tone_files::writeBytes(file, QByteArray("#!AMR\n") + QByteArray(3000, '\x3c')));
    try {
        Device::Open(file);
        FAIL() << "opened";
    } catch (const EMCIDeviceError& e) {
        EXPECT_EQ(e.Message(), fixed("Your GStreamer installation is missing a plug-in."));
    }
}

TEST_F(DeviceTest, ConfiguredAudioSinkIsUsed)
{
    const QByteArray before = qgetenv("SUITE_AUDIO_SINK");
    qputenv("SUITE_AUDIO_SINK", "fakesink sync=true");
    std::unique_ptr<Device> device = open("tone.wav");
    qputenv("SUITE_AUDIO_SINK", "nosuchsink");
    try {
        Device::Open(path("tone.wav"));
        ADD_FAILURE() << "opened with a sink that does not exist";
    } catch (const EMCIDeviceError& e) {
        EXPECT_EQ(e.Message(), fixed("no element \"nosuchsink\""));
    }
    if (before.isNull())
        qunsetenv("SUITE_AUDIO_SINK");
    else
        qputenv("SUITE_AUDIO_SINK", before);

    device->Play();
    EXPECT_TRUE(waitForPosition(*device, 300));
}

TEST_F(DeviceTest, CloseIsSilentAndIdempotentAndLeavesNoDevice)
{
    std::unique_ptr<Device> device = open("tone.wav");
    device->Play();
    ASSERT_TRUE(waitForPosition(*device, 100));
    QSignalSpy finished(device.get(), &Device::Finished);
    ASSERT_TRUE(heldOpen(path("tone.wav")));

    device->Close();
    device->Close();
    EXPECT_FALSE(device->IsOpen());
    EXPECT_FALSE(heldOpen(path("tone.wav")));
    EXPECT_EQ(device->GetMode(), Mode::NotReady);
    EXPECT_EQ(device->Position(), 0);
    EXPECT_FALSE(device->CanPlay());

    const std::function<void(Device&)> commands[] = {
        [](Device& d) { d.Play(); },      [](Device& d) { d.Pause(); },  [](Device& d) { d.Resume(); },
        [](Device& d) { d.Stop(); },      [](Device& d) { d.Seek(10); }, [](Device& d) { d.SeekToStart(); },
        [](Device& d) { d.SeekToEnd(); }, [](Device& d) { d.Step(10); }, [](Device& d) { d.Back(10); },
    };
    for (const auto& command : commands) {
        try {
            command(*device);
            ADD_FAILURE() << "a closed device took a command";
        } catch (const EMCIDeviceError& e) {
            EXPECT_EQ(e.Message(), fixed("No MCI device open"));
        }
    }
    QTest::qWait(toneMs);
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(DeviceTest, HandlersMayCloseTheDeviceAtTheEnd)
{
    struct Case {
        void (Device::*signal)();
        int finishedSeen;
    };
    for (const Case& c : {Case{&Device::ModeChanged, 0}, Case{&Device::Finished, 1}}) {
        std::unique_ptr<Device> device = open("tone.wav");
        device->Seek(device->Length() - 200);
        device->Play();
        Device* raw = device.get();
        QObject::connect(raw, c.signal, raw, [raw] {
            if (raw->GetMode() == Mode::Stopped)
                raw->Close();
        });
        QSignalSpy finished(raw, &Device::Finished);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !device->IsOpen(); }, generousWait));
        QTest::qWait(100);
        EXPECT_EQ(finished.count(), c.finishedSeen);
        EXPECT_EQ(device->GetMode(), Mode::NotReady);
    }
}

TEST_F(DeviceTest, DestroyingAPlayingDeviceClosesIt)
{
    std::unique_ptr<Device> device = open("tone.mp3");
    device->Seek(device->Length() - 200);
    device->Play();
    ASSERT_TRUE(heldOpen(path("tone.mp3")));
    device.reset();
    EXPECT_FALSE(heldOpen(path("tone.mp3")));
    QTest::qWait(600);  // any call still queued for the bus must not reach the freed device
}

}  // namespace
