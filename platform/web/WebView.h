#pragma once
// The web-browser control: fetches a page over HTTP or HTTPS and shows it read-only. It runs no
// scripts and no plugins, follows only http and https links, and loads the page's pictures by
// the same rules. Every request is bounded: MaxRedirects redirects, MaxBodyBytes, and a time-out;
// a page fetches at most MaxPictures pictures of MaxPictureBytes in all, and its structure is bounded
// before it is laid out (PageBounds.h). GUI thread only.
#include <QHash>
#include <QImage>
#include <QList>
#include <QNetworkAccessManager>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace web {

class Fetch;
struct FetchResult;

// Navigate's results, in the HRESULT style of the control this one stands in for.
inline constexpr qint32 S_OK = 0;
inline constexpr qint32 INET_E_INVALID_URL = static_cast<qint32>(0x800C0002u);       // empty or malformed
inline constexpr qint32 INET_E_UNKNOWN_PROTOCOL = static_cast<qint32>(0x800C000Du);  // not http or https

inline constexpr int MaxPictures = 200;
inline constexpr qint64 MaxPictureBytes = 32 * 1024 * 1024;
// Pictures that arrive within this time are laid out together.
inline constexpr int PictureBatchMs = 100;

class WebView : public QTextBrowser {
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    // Returns at once; the page arrives by itself. S_OK when accepted, otherwise
    // INET_E_INVALID_URL or INET_E_UNKNOWN_PROTOCOL with LastErrorDescription() saying why.
    qint32 Navigate(const QString& url);
    // Why the last Navigate was refused; empty after an accepted one.
    QString LastErrorDescription() const;
    // How many page requests were sent (Navigate and followed links; pictures not counted).
    int RequestCount() const;
    // Time-out of each request, DefaultRequestTimeoutMs unless set.
    void SetRequestTimeout(int milliseconds);

signals:
    // A page was shown (true) or the control's failure text was shown instead (false).
    void PageLoaded(bool ok);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void Load(const QUrl& url);
    void PageArrived(const QUrl& requested, const FetchResult& result);
    void ShowFailure(const QUrl& url, const QString& reason);
    void FollowLink(const QUrl& link);
    void PictureArrived(const QUrl& url, const FetchResult& result);
    void ShowArrivedPictures();
    void StopPictures();
    void DropPictures();

    QNetworkAccessManager network_;
    Fetch* page_ = nullptr;
    QUrl pageUrl_;
    QHash<QUrl, Fetch*> picturesLoading_;
    QList<std::pair<QUrl, QImage>> picturesArrived_;
    qint64 pictureBytes_ = 0;
    QTimer pictureBatch_;
    QString lastError_;
    int requestCount_ = 0;
    int timeoutMs_;
};

// The text of the OLE error raised for a refused Navigate: the description without trailing full
// stops, blanks and control characters; when that leaves nothing, "OLE error %.8x" of the code.
QString OleErrorText(qint32 code, const QString& description);

}  // namespace web
