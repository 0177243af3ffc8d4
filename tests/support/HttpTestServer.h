#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: a table of paths and their answers, with a
// count of the requests each path received. Runs in the test's own event loop, so the test must
// let events run (QSignalSpy::wait, QTest::qWaitFor) while the client talks to it.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QTcpServer>

#include <utility>

class QTcpSocket;

struct HttpAnswer {
    static constexpr int NeverAnswer = -1;
    // How the end of the body is told: by Content-Length, by closing the connection after it,
    // or never (no length, the connection stays open after the body).
    enum class End { Length, Close, Never };

    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;  // e.g. {"Content-Type", "text/html"}
    QByteArray body;
    int delayMs = 0;  // wait before answering; NeverAnswer keeps the client waiting
    End end = End::Length;

    static HttpAnswer Html(const QByteArray& body);
    static HttpAnswer Content(const QByteArray& contentType, const QByteArray& body);
    static HttpAnswer Redirect(const QByteArray& location, int status = 302);
};

struct HttpRequest {
    QByteArray method;
    QByteArray target;  // as sent, with its query
    QString path;       // without the query
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

class HttpTestServer : public QObject {
public:
    // Listens on 127.0.0.1 on a free port at once.
    explicit HttpTestServer(QObject* parent = nullptr);
    ~HttpTestServer() override;

    quint16 Port() const;
    QString HostAndPort() const;             // "127.0.0.1:<port>", e.g. for MAKERS_WEB_HOST
    QString Url(const QString& path) const;  // "http://127.0.0.1:<port>" + path

    // What `path` answers from now on. Paths not in the table answer 404.
    void Route(const QString& path, const HttpAnswer& answer);

    int RequestCount(const QString& path) const;
    int TotalRequestCount() const;
    QList<HttpRequest> Requests() const;

    // A port on 127.0.0.1 where nothing listens (bound, then closed again).
    static quint16 ClosedPort();

private:
    struct Connection;
    void Accept();
    void Serve(Connection& connection);
    void Answer(QTcpSocket* socket, const HttpAnswer& answer, bool head, bool close);

    QTcpServer server_;
    QHash<QString, HttpAnswer> routes_;
    QHash<QString, int> counts_;
    QList<HttpRequest> requests_;
};
