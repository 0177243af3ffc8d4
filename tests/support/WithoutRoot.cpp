#include "support/WithoutRoot.h"

#include <QDataStream>
#include <QIODevice>

#include <cerrno>
#include <exception>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;
constexpr int kStillRoot = 77;

bool GiveUpRoot()
{
    if (::geteuid() != 0)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

void WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

}  // namespace

std::optional<QStringList> SeenWithoutRoot(const std::function<QStringList()>& check)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return QStringList{QStringLiteral("no pipe")};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return QStringList{QStringLiteral("no child")};
    }
    if (pid == 0) {
        ::close(channel[0]);
        if (!GiveUpRoot())
            ::_exit(kStillRoot);
        QStringList seen;
        try {
            seen = check();
        } catch (const std::exception& e) {
            seen = {QStringLiteral("exception: ") + QString::fromLocal8Bit(e.what())};
        } catch (...) {
            seen = {QStringLiteral("exception")};
        }
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << seen;
        WriteAll(channel[1], bytes);
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) != 0;)
        if (n > 0)
            bytes.append(buffer, n);
        else if (errno != EINTR)
            break;
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kStillRoot)
        return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringList{QStringLiteral("the child ended with status %1").arg(status)};
    QStringList seen;
    QDataStream in(bytes);
    in >> seen;
    return seen;
}
