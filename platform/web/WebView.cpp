#include "web/WebView.h"

#include "system/Guard.h"
#include "system/SysUtils.h"
#include "web/Fetch.h"
#include "web/PageBounds.h"

#include <QImage>
#include <QStringDecoder>
#include <QTextDocument>
#include <QtDebug>

#include <optional>

namespace web {
namespace {

bool IsWebScheme(const QUrl& url)
{
    return url.scheme() == u"http" || url.scheme() == u"https";
}

// Something to show for a picture that has not arrived or never will. It must not be null:
// the document would then look for a local file of that name.
QImage PicturePlaceholder()
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

QByteArray CharsetOf(const QByteArray& contentType)
{
    for (const QByteArray& part : contentType.split(';')) {
        const QByteArray item = part.trimmed();
        if (item.toLower().startsWith("charset="))
            return item.mid(8).trimmed().replace('"', "");
    }
    return {};
}

QString DecodeText(const QByteArray& body, const QByteArray& contentType, bool html)
{
    std::optional<QStringConverter::Encoding> encoding = QStringConverter::Utf8;
    const QByteArray charset = CharsetOf(contentType);
    if (!charset.isEmpty())
        encoding = QStringConverter::encodingForName(charset.constData());
    else if (html)
        encoding = QStringConverter::encodingForHtml(body);
    // A single-byte code page Qt does not know is nearer to Latin-1 than to anything else.
    QStringDecoder decoder(encoding.value_or(QStringConverter::Latin1));
    return decoder.decode(body);
}

QString RefusalFor(const QString& given, qint32* code)
{
    const QString address = given.trimmed();
    if (address.isEmpty()) {
        *code = INET_E_INVALID_URL;
        return QStringLiteral("No address was given.");
    }
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) {
        *code = INET_E_INVALID_URL;
        return QStringLiteral("The address \"%1\" is not a valid web address.").arg(address);
    }
    if (!IsWebScheme(url)) {
        *code = INET_E_UNKNOWN_PROTOCOL;
        return QStringLiteral("The address \"%1\" does not use http or https.").arg(address);
    }
    if (url.host().isEmpty()) {
        *code = INET_E_INVALID_URL;
        return QStringLiteral("The address \"%1\" is not a valid web address.").arg(address);
    }
    *code = S_OK;
    return {};
}

template <typename F>
void Guarded(const char* where, F&& f)
{
    sys::Guarded(f, [where](const QString& message) { qWarning("web: %s: %s", where, qUtf8Printable(message)); });
}

}  // namespace

WebView::WebView(QWidget* parent) : QTextBrowser(parent), timeoutMs_(DefaultRequestTimeoutMs)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    pictureBatch_.setSingleShot(true);
    pictureBatch_.setInterval(PictureBatchMs);
    connect(&pictureBatch_, &QTimer::timeout, this, [this] { Guarded("pictures", [&] { ShowArrivedPictures(); }); });
    connect(this, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { Guarded("link", [&] { FollowLink(link); }); });
}

WebView::~WebView()
{
    DropPictures();
    if (page_)
        page_->Abort();
}

qint32 WebView::Navigate(const QString& url)
{
    qint32 code = S_OK;
    lastError_ = RefusalFor(url, &code);
    if (code == S_OK)
        Load(QUrl(url.trimmed(), QUrl::StrictMode));
    return code;
}

QString WebView::LastErrorDescription() const
{
    return lastError_;
}

int WebView::RequestCount() const
{
    return requestCount_;
}

void WebView::SetRequestTimeout(int milliseconds)
{
    timeoutMs_ = milliseconds;
}

void WebView::Load(const QUrl& url)
{
    if (page_) {
        page_->Abort();
        page_->deleteLater();
    }
    ++requestCount_;
    page_ = new Fetch(
        network_, url, timeoutMs_,
        [this, url](const FetchResult& result) { Guarded("page", [&] { PageArrived(url, result); }); }, this);
}

void WebView::PageArrived(const QUrl& requested, const FetchResult& result)
{
    page_->deleteLater();
    page_ = nullptr;
    if (!result.ok) {
        ShowFailure(requested, result.reason);
        return;
    }
    DropPictures();
    pageUrl_ = result.url;
    document()->setBaseUrl(pageUrl_);
    if (result.contentType.toLower().startsWith("text/plain"))
        setPlainText(BoundedText(DecodeText(result.body, result.contentType, false)));
    else
        setHtml(BoundedHtml(DecodeText(result.body, result.contentType, true)));
    emit PageLoaded(true);
}

void WebView::ShowFailure(const QUrl& url, const QString& reason)
{
    DropPictures();
    pageUrl_ = url;
    document()->setBaseUrl(pageUrl_);
    setHtml(QStringLiteral("<h3>The page cannot be displayed</h3><p>%1</p><p>%2</p>")
                .arg(url.toDisplayString().toHtmlEscaped(), reason.toHtmlEscaped()));
    emit PageLoaded(false);
}

void WebView::FollowLink(const QUrl& link)
{
    const QUrl target = pageUrl_.resolved(link);
    if (!IsWebScheme(target) || target.host().isEmpty())
        return;
    if (target.hasFragment() && target.adjusted(QUrl::RemoveFragment) == pageUrl_.adjusted(QUrl::RemoveFragment)) {
        scrollToAnchor(target.fragment());
        return;
    }
    Load(target);
}

QVariant WebView::loadResource(int type, const QUrl& name)
{
    if (type != QTextDocument::ImageResource)
        return type == QTextDocument::StyleSheetResource ? QVariant(QString()) : QVariant(QByteArray());

    const QUrl url = pageUrl_.resolved(name);
    const bool withinBounds = picturesLoading_.size() < MaxPictures && pictureBytes_ <= MaxPictureBytes;
    if (IsWebScheme(url) && !url.host().isEmpty() && withinBounds && !picturesLoading_.contains(url)) {
        picturesLoading_.insert(
            url,
            new Fetch(
                network_, url, timeoutMs_,
                [this, url](const FetchResult& result) { Guarded("picture", [&] { PictureArrived(url, result); }); },
                this));
    }
    return PicturePlaceholder();
}

void WebView::PictureArrived(const QUrl& url, const FetchResult& result)
{
    if (Fetch* fetch = picturesLoading_.value(url))
        fetch->deleteLater();
    // The entry stays, finished, so that a picture is asked for once per page.
    picturesLoading_[url] = nullptr;
    if (!result.ok)
        return;
    pictureBytes_ += result.body.size();
    if (pictureBytes_ > MaxPictureBytes) {
        StopPictures();
        return;
    }
    QImage image;
    if (!image.loadFromData(result.body))
        return;
    // Laying the page out again for every picture would keep the window busy for seconds.
    picturesArrived_.append({url, std::move(image)});
    if (!pictureBatch_.isActive())
        pictureBatch_.start();
}

void WebView::ShowArrivedPictures()
{
    if (picturesArrived_.isEmpty())
        return;
    for (const auto& [url, image] : std::as_const(picturesArrived_))
        document()->addResource(QTextDocument::ImageResource, url, image);
    picturesArrived_.clear();
    document()->markContentsDirty(0, document()->characterCount());
    viewport()->update();
}

// The pictures still on their way are not fetched; those that arrived are still shown.
void WebView::StopPictures()
{
    for (auto it = picturesLoading_.begin(); it != picturesLoading_.end(); ++it) {
        if (Fetch* fetch = it.value()) {
            fetch->Abort();
            fetch->deleteLater();
            it.value() = nullptr;
        }
    }
}

void WebView::DropPictures()
{
    StopPictures();
    picturesLoading_.clear();
    picturesArrived_.clear();
    pictureBatch_.stop();
    pictureBytes_ = 0;
}

QString OleErrorText(qint32 code, const QString& description)
{
    qsizetype end = description.size();
    while (end > 0 && (description[end - 1] == u'.' || description[end - 1] <= u' '))
        --end;
    if (end > 0)
        return description.left(end);
    return QString::fromLatin1(SysText::OleError)
        .arg(QStringLiteral("%1").arg(static_cast<quint32>(code), 8, 16, QLatin1Char('0')).toUpper());
}

}  // namespace web
