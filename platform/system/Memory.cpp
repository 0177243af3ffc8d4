#include "Memory.h"

#include <QFile>
#include <QList>

#include <unistd.h>
#include <utility>

namespace {
MemoryStatusSource* installedSource = nullptr;

// A 32-bit program sees 2 GB of address space less the 64 KB guard regions at both ends.
constexpr quint32 totalVirtual = 0x7FFE0000;

QByteArray readProcFile(const char* path)
{
    // /proc files report a size of 0, so read until the end rather than by size.
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return file.readAll();
}

class ProcMemoryStatusSource : public MemoryStatusSource {
public:
    MemoryFigures Figures() const override
    {
        MemoryFigures figures = sys::parseMemInfo(readProcFile("/proc/meminfo"));
        const QList<QByteArray> statm = readProcFile("/proc/self/statm").split(' ');
        figures.usedVirtual = statm.first().toULongLong() * quint64(::sysconf(_SC_PAGESIZE));
        return figures;
    }
};

quint32 clipped(quint64 bytes)
{
    return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : quint32(bytes);
}
}  // namespace

namespace sys {
MemoryFigures parseMemInfo(const QByteArray& text)
{
    MemoryFigures figures;
    bool haveAvailable = false;
    quint64 memFree = 0;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.left(colon);
        const QList<QByteArray> value = line.mid(colon + 1).simplified().split(' ');
        quint64 amount = value.first().toULongLong();
        if (value.size() > 1 && value[1] == "kB")
            amount *= 1024;
        if (key == "MemTotal")
            figures.totalPhys = amount;
        else if (key == "MemAvailable") {
            figures.availPhys = amount;
            haveAvailable = true;
        } else if (key == "MemFree")
            memFree = amount;
        else if (key == "SwapTotal")
            figures.totalSwap = amount;
        else if (key == "SwapFree")
            figures.freeSwap = amount;
    }
    if (!haveAvailable)
        figures.availPhys = memFree;
    return figures;
}

quint32 memoryLoad(const MemoryFigures& f)
{
    if (f.totalPhys == 0)
        return 0;
    const quint64 avail = qMin(f.availPhys, f.totalPhys);
    // Multiplying first cannot overflow: memory sizes stay far below 2^57 bytes.
    return quint32((f.totalPhys - avail) * 100 / f.totalPhys);
}
}  // namespace sys

MemoryStatusSource* SetMemoryStatusSource(MemoryStatusSource* source)
{
    return std::exchange(installedSource, source);
}

void GlobalMemoryStatus(TMemoryStatus* status)
{
    static const ProcMemoryStatusSource production;
    const MemoryStatusSource& source =
        installedSource ? *installedSource : static_cast<const MemoryStatusSource&>(production);
    const MemoryFigures f = source.Figures();
    status->dwLength = sizeof(TMemoryStatus);
    status->dwMemoryLoad = sys::memoryLoad(f);
    status->dwTotalPhys = clipped(f.totalPhys);
    status->dwAvailPhys = clipped(qMin(f.availPhys, f.totalPhys));
    status->dwTotalPageFile = clipped(f.totalPhys + f.totalSwap);
    status->dwAvailPageFile = clipped(qMin(f.availPhys, f.totalPhys) + qMin(f.freeSwap, f.totalSwap));
    status->dwTotalVirtual = totalVirtual;
    status->dwAvailVirtual = totalVirtual - quint32(qMin<quint64>(f.usedVirtual, totalVirtual));
}
