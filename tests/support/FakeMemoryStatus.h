#pragma once
// Memory figures chosen by the test; installed for its lifetime.
#include "system/Memory.h"

class FakeMemoryStatusSource : public MemoryStatusSource {
public:
    explicit FakeMemoryStatusSource(MemoryFigures figures = {});
    ~FakeMemoryStatusSource() override;
    MemoryFigures Figures() const override { return figures; }

    // Figures that give exactly `percent` as the memory load.
    void SetLoad(quint32 percent);

    MemoryFigures figures;
};
