#pragma once
// Memory figures chosen by the test.
#include "system/Memory.h"

class FakeMemoryStatusSource : public MemoryStatusSource {
public:
    explicit FakeMemoryStatusSource(MemoryFigures figures = {}) : figures(figures) { }
    MemoryFigures Figures() const override { return figures; }

    // Figures that give exactly `percent` as the memory load.
    void SetLoad(quint32 percent);

    MemoryFigures figures;
};
