#pragma once
// The system's memory status in the shape of the classic 32-bit record.
#include <QByteArray>
#include <QtGlobal>

struct TMemoryStatus {
    quint32 dwLength;
    quint32 dwMemoryLoad;  // percent of physical memory in use, 0..100
    quint32 dwTotalPhys;
    quint32 dwAvailPhys;
    quint32 dwTotalPageFile;
    quint32 dwAvailPageFile;
    quint32 dwTotalVirtual;
    quint32 dwAvailVirtual;
};
static_assert(sizeof(TMemoryStatus) == 32);

// Figures in bytes, as the kernel reports them.
struct MemoryFigures {
    quint64 totalPhys = 0;
    quint64 availPhys = 0;
    quint64 totalSwap = 0;
    quint64 freeSwap = 0;
    quint64 usedVirtual = 0;  // this process's address space
};

class MemoryStatusSource {
public:
    virtual ~MemoryStatusSource() = default;
    virtual MemoryFigures Figures() const = 0;
};

// nullptr: the production source (/proc/meminfo). Returns the one installed before. Tests use
// ScopedServices.
MemoryStatusSource* SetMemoryStatusSource(MemoryStatusSource* source);

// Fills the record; sizes above 4 GB read as 0xFFFFFFFF, as on the original system.
void GlobalMemoryStatus(TMemoryStatus* status);

namespace sys {
// MemTotal, MemAvailable, SwapTotal and SwapFree of a /proc/meminfo text.
MemoryFigures parseMemInfo(const QByteArray& text);
// Whole percent in use, rounded down: 100 only when nothing is available.
quint32 memoryLoad(const MemoryFigures& figures);
}  // namespace sys
