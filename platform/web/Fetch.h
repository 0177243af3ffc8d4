#pragma once
// One bounded HTTP(S) GET for the web-browser control: the page itself or one of its pictures.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace web {

inline constexpr int MaxRedirects = 5;
inline constexpr qint64 MaxBodyBytes = 8 * 1024 * 1024;
inline constexpr int DefaultRequestTimeoutMs = 15000;
// What a reply may hold unread: the network thread stops taking bytes beyond it until they are read.
inline constexpr qint64 ReadBufferBytes = 1024 * 1024;

struct FetchResult {
    bool ok = false;
    QUrl url;  // where the answer came from, after redirects
    QByteArray body;
    QByteArray contentType;
    QString reason;  // why it failed, in the control's words
};

class Fetch : public QObject {
public:
    using Done = std::function<void(const FetchResult&)>;

    // Starts at once; `done` is called once, later, from the event loop, unless the fetch is
    // aborted or destroyed first.
    Fetch(QNetworkAccessManager& network, const QUrl& url, int timeoutMs, Done done, QObject* parent);
    ~Fetch() override;

    void Abort();

private:
    void Send(const QUrl& url);
    void ReadBody();
    void CheckLength();
    void GiveUp(const QString& reason);
    void Finish();

    QNetworkAccessManager& network_;
    QPointer<QNetworkReply> reply_;
    int redirects_ = 0;
    QTimer timer_;
    QByteArray body_;
    QString ownFailure_;
    Done done_;
};

}  // namespace web
