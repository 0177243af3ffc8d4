#pragma once
// Records program starts instead of starting anything.
#include "system/Process.h"

#include <QList>

class FakeProcessStarter : public ProcessStarter {
public:
    struct Call {
        QString cmdLine;
        unsigned showMode;
    };

    explicit FakeProcessStarter(unsigned result = 33) : result(result) { }
    unsigned Start(const QString& cmdLine, unsigned showMode) override;

    QList<Call> calls;
    unsigned result;
};
