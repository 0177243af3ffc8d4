#include "support/EndlessSources.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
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
