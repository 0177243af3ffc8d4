#include "media/Device.h"

#include "system/Guard.h"
#include "system/SysUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QtGlobal>

#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <sys/stat.h>

namespace media {

namespace {

// Opening and every command that waits for the pipeline give up after this long.
constexpr GstClockTime settleBound = 5 * GST_SECOND;

const char* const audioSinkVariable = "SUITE_AUDIO_SINK";

[[noreturn]] void fail(const QString& text)
{
    throw EMCIDeviceError(text.isEmpty() ? QString::fromLatin1(SysText::MciUnknownError) : text);
}

QString takeText(GError*& error)
{
    const QString text = error ? QString::fromUtf8(error->message) : QString();
    g_clear_error(&error);
    return text;
}

void ensureGstreamer()
{
    static std::once_flag once;
    static QString initError;
    static bool ready = false;
    std::call_once(once, [] {
        GError* error = nullptr;
        ready = gst_init_check(nullptr, nullptr, &error);
        initError = takeText(error);
    });
    if (!ready)
        fail(initError);
}

QString takeErrorText(GstMessage* message)
{
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    return takeText(error);
}

// A refused state change has posted its error already; an asynchronous one ends in the
// pipeline's own ASYNC_DONE or in an error.
void awaitPreroll(GstElement* pipeline, GstBus* bus, GstStateChangeReturn change)
{
    if (change != GST_STATE_CHANGE_ASYNC && change != GST_STATE_CHANGE_FAILURE)
        return;
    const GstClockTime deadline = gst_util_get_timestamp() + settleBound;
    for (;;) {
        const GstClockTime now = gst_util_get_timestamp();
        const GstClockTime wait = change == GST_STATE_CHANGE_FAILURE || now >= deadline ? 0 : deadline - now;
        GstMessage* message =
            gst_bus_timed_pop_filtered(bus, wait, GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_ASYNC_DONE));
        if (!message)
            fail(QString());
        const bool error = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR;
        const QString text = error ? takeErrorText(message) : QString();
        const bool done = GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline);
        gst_message_unref(message);
        if (error)
            fail(text);
        if (done && change == GST_STATE_CHANGE_ASYNC)
            return;
    }
}

// The device the media system would pick for the element by its file type.
QString deviceTypeFor(const QString& fileName)
{
    struct Entry {
        const char* suffix;
        const char* type;
    };
    static const Entry table[] = {
        {"wav", "waveaudio"},  {"cda", "cdaudio"},   {"mid", "sequencer"},
        {"midi", "sequencer"}, {"rmi", "sequencer"}, {"avi", "avivideo"},
    };
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const Entry& e : table)
        if (suffix == QLatin1String(e.suffix))
            return QString::fromLatin1(e.type);
    return QStringLiteral("mpegvideo");
}

// The wave parser, when it may read anywhere, walks every chunk to the end of the file before it
// is ready, 8 bytes at a time through padding: a file gigabytes longer than its header says would
// never open. Read as a stream, it plays the data its header gives.
gchar* streamedUri(gchar* fileUri)
{
    GstElementFactory* streamed = gst_element_factory_find("pushfilesrc");
    if (!streamed)
        return fileUri;
    gst_object_unref(streamed);
    gchar* uri = g_strconcat("push", fileUri, nullptr);
    g_free(fileUri);
    return uri;
}

}  // namespace

// The bus is handed to the GUI thread: GStreamer's threads only queue a call that reads it there.
// The relay outlives the device until GStreamer drops the handler, and Close detaches it first.
// An end of stream is noted with the segment it ended, so that one overtaken by a later flushing
// seek is not taken for the end of the new segment.
struct BusRelay {
    std::mutex lock;
    Device* target = nullptr;
    std::atomic<bool> queued{false};
    std::atomic<unsigned> segment{0};
    std::atomic<bool> ended{false};
    std::atomic<unsigned> endedSegment{0};
};

struct Device::Impl {
    GstElement* pipeline = nullptr;
    GstBus* bus = nullptr;
    std::shared_ptr<BusRelay> relay;
    Mode mode = Mode::NotReady;
    bool atEnd = false;
    mutable qint64 length = 0;
    mutable qint64 lastPosition = 0;
    QString deviceType;

    static GstBusSyncReply onMessage(GstBus*, GstMessage*, gpointer data);
    static void dropRelay(gpointer data) { delete static_cast<std::shared_ptr<BusRelay>*>(data); }
    void waitSettled() const { gst_element_get_state(pipeline, nullptr, nullptr, settleBound); }
    void queryLength() const;
};

GstBusSyncReply Device::Impl::onMessage(GstBus*, GstMessage* message, gpointer data)
{
    BusRelay& relay = **static_cast<std::shared_ptr<BusRelay>*>(data);
    const bool end = GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (end) {
        relay.endedSegment = relay.segment.load();
        relay.ended = true;
    }
    std::lock_guard<std::mutex> guard(relay.lock);
    if (relay.target && !relay.queued.exchange(true))
        QMetaObject::invokeMethod(relay.target, &Device::readBus, Qt::QueuedConnection);
    return end ? GST_BUS_DROP : GST_BUS_PASS;
}

void Device::Impl::queryLength() const
{
    gint64 duration = 0;
    if (gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration) && duration > 0)
        length = duration / GST_MSECOND;
}

Device::Device() : d_(std::make_unique<Impl>()) { }

Device::~Device()
{
    Close();
}

std::unique_ptr<Device> Device::Open(const QString& fileName)
{
    ensureGstreamer();
    std::unique_ptr<Device> device(new Device);
    device->open(fileName);
    return device;
}

void Device::open(const QString& fileName)
{
    // The file source would wait in its open for a named pipe's writer, holding up the program:
    // such a file counts as one that cannot be opened for reading.
    const QByteArray localName = QFile::encodeName(fileName);
    struct stat st { };
    if (::stat(localName.constData(), &st) == 0 && S_ISFIFO(st.st_mode)) {
        gchar* text = gst_error_get_message(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_OPEN_READ);
        const QString message = QString::fromUtf8(text);
        g_free(text);
        fail(message);
    }
    GError* error = nullptr;
    gchar* uri = gst_filename_to_uri(localName.constData(), &error);
    if (!uri)
        fail(takeText(error));
    const QString deviceType = deviceTypeFor(fileName);
    if (deviceType == QLatin1String("waveaudio"))
        uri = streamedUri(uri);
    d_->pipeline = gst_element_factory_make("playbin", nullptr);
    if (!d_->pipeline) {
        g_free(uri);
        fail(QString());
    }
    gst_object_ref_sink(d_->pipeline);
    d_->bus = gst_element_get_bus(d_->pipeline);
    d_->relay = std::make_shared<BusRelay>();
    d_->relay->target = this;
    gst_bus_set_sync_handler(d_->bus, &Impl::onMessage, new std::shared_ptr<BusRelay>(d_->relay), &Impl::dropRelay);
    g_object_set(d_->pipeline, "uri", uri, nullptr);
    g_free(uri);

    const QByteArray sinkDescription = qgetenv(audioSinkVariable);
    if (!sinkDescription.isEmpty()) {
        GstElement* sink = gst_parse_bin_from_description(sinkDescription.constData(), TRUE, &error);
        const QString text = takeText(error);
        if (!sink)
            fail(text);
        g_object_set(d_->pipeline, "audio-sink", sink, nullptr);
    }

    awaitPreroll(d_->pipeline, d_->bus, gst_element_set_state(d_->pipeline, GST_STATE_PAUSED));
    d_->queryLength();
    d_->deviceType = deviceType;
    d_->mode = Mode::Stopped;
}

void Device::Close()
{
    if (!d_->pipeline)
        return;
    {
        std::lock_guard<std::mutex> guard(d_->relay->lock);
        d_->relay->target = nullptr;
    }
    gst_bus_set_flushing(d_->bus, TRUE);
    gst_element_set_state(d_->pipeline, GST_STATE_NULL);
    gst_bus_set_sync_handler(d_->bus, nullptr, nullptr, nullptr);
    gst_object_unref(d_->bus);
    gst_object_unref(d_->pipeline);
    d_ = std::make_unique<Impl>();
}

bool Device::IsOpen() const
{
    return d_->pipeline != nullptr;
}

void Device::requireOpen() const
{
    if (!d_->pipeline)
        throw EMCIDeviceError(QString::fromLatin1(SysText::NoMciDevice));
}

// A handler of ModeChanged may have closed the device meanwhile; a closed one stays NotReady.
void Device::setMode(Mode mode)
{
    if (!d_->pipeline || d_->mode == mode)
        return;
    d_->mode = mode;
    emit ModeChanged();
}

void Device::pausePipeline()
{
    gst_element_set_state(d_->pipeline, GST_STATE_PAUSED);
    d_->waitSettled();
    Position();  // keep the place where it stopped
}

void Device::playPipeline()
{
    if (gst_element_set_state(d_->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        GstMessage* message = gst_bus_pop_filtered(d_->bus, GST_MESSAGE_ERROR);
        const QString text = message ? takeErrorText(message) : QString();
        if (message)
            gst_message_unref(message);
        fail(text);
    }
}

void Device::seekPipeline(qint64 ms)
{
    gst_element_seek_simple(d_->pipeline, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            ms * GST_MSECOND);
    // The flush is through: an end posted until now belongs to the segment before.
    ++d_->relay->segment;
    d_->waitSettled();
    d_->atEnd = false;
    d_->lastPosition = ms;
}

void Device::goToEnd()
{
    pausePipeline();
    d_->atEnd = true;
    setMode(Mode::Stopped);
}

// A move keeps playback going; a move onto the end stops there.
void Device::moveTo(qint64 ms)
{
    if (ms >= Length())
        goToEnd();
    else
        seekPipeline(std::max<qint64>(ms, 0));
}

void Device::Play()
{
    requireOpen();
    if (d_->atEnd || (Length() > 0 && Position() >= Length()))
        seekPipeline(0);
    playPipeline();
    setMode(Mode::Playing);
}

void Device::Pause()
{
    requireOpen();
    pausePipeline();
    if (d_->mode == Mode::Playing)
        setMode(Mode::Paused);
}

void Device::Resume()
{
    requireOpen();
    if (d_->mode != Mode::Paused)
        return Play();
    playPipeline();
    setMode(Mode::Playing);
}

void Device::Stop()
{
    requireOpen();
    pausePipeline();
    setMode(Mode::Stopped);
}

// A seek leaves the device stopped at the new place.
void Device::Seek(qint64 ms)
{
    requireOpen();
    pausePipeline();
    moveTo(ms);
    setMode(Mode::Stopped);
}

void Device::SeekToStart()
{
    Seek(0);
}

void Device::SeekToEnd()
{
    requireOpen();
    goToEnd();
}

void Device::Step(qint64 ms)
{
    requireOpen();
    moveTo(Position() + ms);
}

void Device::Back(qint64 ms)
{
    requireOpen();
    moveTo(Position() - ms);
}

qint64 Device::Position() const
{
    if (!d_->pipeline)
        return 0;
    if (d_->atEnd)
        return Length();
    gint64 position = 0;
    if (gst_element_query_position(d_->pipeline, GST_FORMAT_TIME, &position) && position >= 0)
        d_->lastPosition = position / GST_MSECOND;
    const qint64 length = Length();
    return length > 0 ? std::min(d_->lastPosition, length) : d_->lastPosition;
}

qint64 Device::Length() const
{
    if (d_->pipeline && d_->length == 0)
        d_->queryLength();
    return d_->length;
}

Device::Mode Device::GetMode() const
{
    return d_->mode;
}

// Files are played, and stepped by seeking; nothing here records or has a tray to open.
bool Device::CanPlay() const
{
    return IsOpen();
}
bool Device::CanStep() const
{
    return IsOpen();
}
bool Device::CanRecord() const
{
    return false;
}
bool Device::CanEject() const
{
    return false;
}

QString Device::DeviceType() const
{
    return d_->deviceType;
}

void Device::readBus()
{
    if (!d_->pipeline)
        return;
    BusRelay& relay = *d_->relay;
    relay.queued = false;
    QPointer<Device> self(this);
    // Runs from the event loop: nothing may escape into Qt's dispatch.
    const auto report = [](const QString& message) { qCritical("media: %s", qUtf8Printable(message)); };
    sys::Guarded(
        [&] {
            while (self && d_->pipeline) {
                GstMessage* message = gst_bus_pop(d_->bus);
                if (!message)
                    break;
                const GstMessageType type = GST_MESSAGE_TYPE(message);
                gst_message_unref(message);
                if (type == GST_MESSAGE_DURATION_CHANGED) {
                    d_->queryLength();
                } else if (type == GST_MESSAGE_ERROR) {
                    // Streaming has stopped; waiting for a preroll here would only hold the thread.
                    gst_element_set_state(d_->pipeline, GST_STATE_PAUSED);
                    setMode(Mode::Stopped);
                }
            }
            if (self && d_->pipeline && relay.ended.exchange(false) && relay.endedSegment == relay.segment) {
                goToEnd();
                if (self && d_->pipeline)
                    emit Finished();
            }
        },
        report);
}

}  // namespace media
