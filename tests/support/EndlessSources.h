#pragma once
// Inputs that never end, for reads that must stop by themselves: a named pipe that a thread fills
// without end, and a guard that ends the run when a read keeps eating memory.
#include <QString>

#include <atomic>
#include <thread>

// A named pipe at `path` that a writer thread fills with 'a' until the last reader has gone, or
// until `most` bytes are written (then it closes its end, so that a reader that never stops sees
// the end of the file instead of hanging the run).
class EndlessPipe {
public:
    EndlessPipe(const QString& path, qint64 most);
    ~EndlessPipe();
    bool Ready() const { return holder_ >= 0; }
    // Lets the writer go once every other reader has closed the pipe; the bytes written.
    qint64 Stop();

private:
    int holder_ = -1;  // a reader of our own, so that the writer need not wait for one
    std::atomic<qint64> written_{0};
    std::thread writer_;
};

// An HTTP server on 127.0.0.1, on a thread of its own, whose answer never ends: a chunked body
// of 'a' sent as fast as the client takes it, until the client goes away or `most` bytes are sent.
class EndlessHttpServer {
public:
    explicit EndlessHttpServer(qint64 most);
    ~EndlessHttpServer();
    bool Ready() const { return listener_ >= 0; }
    QString Url(const QString& path) const;
    // Ends the answer if it still runs; the body bytes sent.
    qint64 Stop();

private:
    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<qint64> sent_{0};
    std::thread server_;
};

// Ends the process with a message when it grows by more than `growth` bytes of resident memory
// while the guard lives.
class MemoryGuard {
public:
    explicit MemoryGuard(qint64 growth);
    ~MemoryGuard();

private:
    std::atomic<bool> done_{false};
    std::thread watcher_;
};
