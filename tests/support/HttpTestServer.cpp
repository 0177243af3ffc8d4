#include "HttpTestServer.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

QByteArray HeaderValue(const HttpRequest& request, const QByteArray& name)
{
    for (const auto& [key, value] : request.headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

}  // namespace

HttpAnswer HttpAnswer::Html(const QByteArray& body)
{
    return Content("text/html; charset=utf-8", body);
}

HttpAnswer HttpAnswer::Content(const QByteArray& contentType, const QByteArray& body)
{
    HttpAnswer answer;
    answer.headers = {{"Content-Type", contentType}};
    answer.body = body;
    return answer;
}

HttpAnswer HttpAnswer::Redirect(const QByteArray& location, int status)
{
    HttpAnswer answer;
    answer.status = status;
    answer.headers = {{"Location", location}};
    return answer;
}

struct HttpTestServer::Connection : QObject {
    QTcpSocket* socket = nullptr;
    QByteArray buffer;
    bool busy = false;  // an answer is pending; later requests wait in the buffer
};

HttpTestServer::HttpTestServer(QObject* parent) : QObject(parent)
{
    if (!server_.listen(QHostAddress::LocalHost, 0))
        qFatal("HttpTestServer: cannot listen on 127.0.0.1: %s", qPrintable(server_.errorString()));
    connect(&server_, &QTcpServer::newConnection, this, &HttpTestServer::Accept);
}

HttpTestServer::~HttpTestServer() = default;

quint16 HttpTestServer::Port() const
{
    return server_.serverPort();
}

QString HttpTestServer::HostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(Port());
}

QString HttpTestServer::Url(const QString& path) const
{
    return QStringLiteral("http://") + HostAndPort() + path;
}

void HttpTestServer::Route(const QString& path, const HttpAnswer& answer)
{
    routes_.insert(path, answer);
}

int HttpTestServer::RequestCount(const QString& path) const
{
    return counts_.value(path);
}

int HttpTestServer::TotalRequestCount() const
{
    return static_cast<int>(requests_.size());
}

QList<HttpRequest> HttpTestServer::Requests() const
{
    return requests_;
}

quint16 HttpTestServer::ClosedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void HttpTestServer::Accept()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        auto* connection = new Connection;
        connection->setParent(socket);
        connection->socket = socket;
        connect(socket, &QTcpSocket::readyRead, connection, [this, connection] {
            connection->buffer += connection->socket->readAll();
            Serve(*connection);
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void HttpTestServer::Serve(Connection& connection)
{
    while (!connection.busy) {
        const qsizetype headEnd = connection.buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = connection.buffer.left(headEnd).split('\n');
        HttpRequest request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        const qsizetype query = request.target.indexOf('?');
        request.path = QString::fromUtf8(query < 0 ? request.target : request.target.left(query));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        const qsizetype length = HeaderValue(request, "Content-Length").toLongLong();
        if (connection.buffer.size() < headEnd + 4 + length)
            return;
        request.body = connection.buffer.mid(headEnd + 4, length);
        connection.buffer.remove(0, headEnd + 4 + length);

        requests_.append(request);
        ++counts_[request.path];

        HttpAnswer answer;
        if (routes_.contains(request.path)) {
            answer = routes_.value(request.path);
        } else {
            answer = HttpAnswer::Content("text/plain", "not found");
            answer.status = 404;
        }
        const bool head = request.method == "HEAD";
        const bool close = answer.end == HttpAnswer::End::Close ||
            HeaderValue(request, "Connection").compare("close", Qt::CaseInsensitive) == 0;
        // After an answer that ends the connection or never ends, nothing more is read from it.
        const bool last = close || answer.end == HttpAnswer::End::Never;
        if (answer.delayMs == 0) {
            Answer(connection.socket, answer, head, close);
            connection.busy = last;
            continue;
        }
        connection.busy = true;
        if (answer.delayMs == HttpAnswer::NeverAnswer)
            return;
        QTimer::singleShot(answer.delayMs, &connection, [this, &connection, answer, head, close, last] {
            Answer(connection.socket, answer, head, close);
            connection.busy = last;
            Serve(connection);
        });
        return;
    }
}

void HttpTestServer::Answer(QTcpSocket* socket, const HttpAnswer& answer, bool head, bool close)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + ReasonPhrase(answer.status) + "\r\n";
    for (const auto& [name, value] : answer.headers)
        out += name + ": " + value + "\r\n";
    if (answer.end == HttpAnswer::End::Length)
        out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    if (close)
        out += "Connection: close\r\n";
    out += "\r\n";
    if (!head)
        out += answer.body;
    socket->write(out);
    if (close)
        socket->disconnectFromHost();
}
