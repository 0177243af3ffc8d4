#include "web/Fetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace web {
namespace {

bool IsWebAddress(const QUrl& url)
{
    return (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty();
}

QString ReasonFor(QNetworkReply::NetworkError error, const QString& qtText)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("The server refused the connection.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("The server could not be found.");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("The server closed the connection.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("A secure connection could not be made.");
    default:
        return qtText;
    }
}

}  // namespace

Fetch::Fetch(QNetworkAccessManager& network, const QUrl& url, int timeoutMs, Done done, QObject* parent)
    : QObject(parent), network_(network), done_(std::move(done))
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { GiveUp(QStringLiteral("The server did not answer in time.")); });
    timer_.start(timeoutMs);
    Send(url);
}

// Redirects are followed here rather than by Qt, so that every hop is checked and counted.
void Fetch::Send(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    body_.clear();
    reply_ = network_.get(request);
    // Without a bound, a fast endless answer fills memory before the first readyRead is handled.
    reply_->setReadBufferSize(ReadBufferBytes);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &Fetch::CheckLength);
    connect(reply_, &QNetworkReply::readyRead, this, &Fetch::ReadBody);
    connect(reply_, &QNetworkReply::finished, this, &Fetch::Finish);
}

Fetch::~Fetch()
{
    Abort();
}

void Fetch::Abort()
{
    timer_.stop();
    if (!reply_)
        return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void Fetch::CheckLength()
{
    if (!reply_)
        return;
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > MaxBodyBytes)
        GiveUp(QStringLiteral("The page is larger than 8 MiB."));
}

void Fetch::ReadBody()
{
    if (!reply_)
        return;
    body_ += reply_->readAll();
    if (body_.size() > MaxBodyBytes)
        GiveUp(QStringLiteral("The page is larger than 8 MiB."));
}

void Fetch::GiveUp(const QString& reason)
{
    if (!reply_ || !ownFailure_.isEmpty())
        return;
    ownFailure_ = reason;
    // abort() reports finished() at once, which ends up in Finish().
    reply_->abort();
}

void Fetch::Finish()
{
    if (!reply_)
        return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->deleteLater();

    FetchResult result;
    result.url = reply->url();
    if (ownFailure_.isEmpty()) {
        body_ += reply->readAll();
        if (body_.size() > MaxBodyBytes)
            ownFailure_ = QStringLiteral("The page is larger than 8 MiB.");
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray location = reply->rawHeader("Location");
    const bool redirect = (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) &&
        !location.isEmpty() && reply->error() == QNetworkReply::NoError;
    if (ownFailure_.isEmpty() && redirect) {
        const QUrl target = result.url.resolved(QUrl(QString::fromUtf8(location)));
        const bool lessSafe = result.url.scheme() == u"https" && target.scheme() != u"https";
        if (redirects_ == MaxRedirects) {
            ownFailure_ = QStringLiteral("The page redirects too many times.");
        } else if (!target.isValid() || !IsWebAddress(target) || lessSafe) {
            ownFailure_ = QStringLiteral("The page redirects to an address that is not followed.");
        } else {
            ++redirects_;
            Send(target);
            return;
        }
    }
    timer_.stop();
    if (!ownFailure_.isEmpty()) {
        result.reason = ownFailure_;
    } else if (status >= 400) {
        const QString phrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        result.reason = QStringLiteral("HTTP %1 %2").arg(status).arg(phrase).trimmed();
    } else if (reply->error() != QNetworkReply::NoError) {
        result.reason = ReasonFor(reply->error(), reply->errorString());
    } else {
        result.ok = true;
        result.body = std::move(body_);
        result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    }
    body_.clear();
    if (done_)
        done_(result);
}

}  // namespace web
