#include "FakeMemoryStatus.h"

void FakeMemoryStatusSource::SetLoad(quint32 percent)
{
    constexpr quint64 unit = 1 << 20;
    figures.totalPhys = 100 * unit;
    figures.availPhys = (100 - qMin(percent, 100u)) * unit;
}
