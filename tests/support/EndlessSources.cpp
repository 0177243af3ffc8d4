#include "support/EndlessSources.h"

#include <QFile>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

EndlessPipe::EndlessPipe(const QString& path, qint64 most)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkfifo(native.constData(), 0600) != 0)
        return;
    holder_ = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (holder_ < 0)
        return;
    const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        ::close(holder_);
        holder_ = -1;
        return;
    }
    writer_ = std::thread([this, fd, most] {
        // A write after the last reader has gone fails with EPIPE instead of ending the run.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        const std::vector<char> chunk(64 * 1024, 'a');
        while (written_ < most) {
            const ssize_t put =
                ::write(fd, chunk.data(), size_t(std::min<qint64>(qint64(chunk.size()), most - written_)));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                break;
            written_ += put;
        }
        ::close(fd);
        // Take the pending SIGPIPE, if any, before the mask goes.
        timespec now{};
        sigtimedwait(&pipe, nullptr, &now);
    });
}

EndlessPipe::~EndlessPipe()
{
    Stop();
}

qint64 EndlessPipe::Stop()
{
    if (holder_ >= 0) {
        ::close(holder_);
        holder_ = -1;
    }
    if (writer_.joinable())
        writer_.join();
    return written_;
}

EndlessHttpServer::EndlessHttpServer(qint64 most)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    listener_ = fd;
    port_ = ntohs(address.sin_port);
    server_ = std::thread([this, most] {
        // Waits for `events` on `socket` in short steps, so that Stop() is never kept waiting.
        const auto wait = [this](int socket, short events) {
            while (!stop_) {
                pollfd p{socket, events, 0};
                const int got = ::poll(&p, 1, 20);
                if (got > 0)
                    return (p.revents & events) != 0;
                if (got < 0 && errno != EINTR)
                    return false;
            }
            return false;
        };
        if (!wait(listener_, POLLIN))
            return;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        // The request's head, then the answer.
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n") && wait(client, POLLIN)) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, got);
        }
        QByteArray chunk = QByteArray::number(64 * 1024, 16) + "\r\n" + QByteArray(64 * 1024, 'a') + "\r\n";
        QByteArray out = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n";
        qsizetype done = 0;
        while (sent_ < most && wait(client, POLLOUT)) {
            if (done == out.size()) {
                out = chunk;
                done = 0;
                sent_ += 64 * 1024;
            }
            const ssize_t put = ::send(client, out.constData() + done, size_t(out.size() - done), MSG_NOSIGNAL);
            if (put <= 0)
                break;
            done += put;
        }
        ::close(client);
    });
}

EndlessHttpServer::~EndlessHttpServer()
{
    Stop();
}

QString EndlessHttpServer::Url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
}

qint64 EndlessHttpServer::Stop()
{
    stop_ = true;
    if (server_.joinable())
        server_.join();
    if (listener_ >= 0) {
        ::close(listener_);
        listener_ = -1;
    }
    return sent_;
}

namespace {

qint64 ResidentBytes()
{
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    long long size = 0, resident = 0;
    const int got = std::fscanf(f, "%lld %lld", &size, &resident);
    std::fclose(f);
    return got == 2 ? resident * ::sysconf(_SC_PAGESIZE) : 0;
}

}  // namespace

MemoryGuard::MemoryGuard(qint64 growth)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator copies a buffer on every growth and keeps freed blocks a while.
    growth *= 2;
#endif
    const qint64 start = ResidentBytes();
    watcher_ = std::thread([this, start, growth] {
        while (!done_) {
            if (ResidentBytes() - start > growth) {
                std::fprintf(stderr, "a read grew the process by more than %lld bytes: ending the run\n",
                             static_cast<long long>(growth));
                std::fflush(stderr);
                std::_Exit(3);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
}

MemoryGuard::~MemoryGuard()
{
    done_ = true;
    watcher_.join();
}
