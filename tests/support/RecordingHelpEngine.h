#pragma once
// A help engine that records what it is asked and shows nothing.
#include "help/HelpEngine.h"

#include <QList>
#include <QString>

#include <ostream>

class RecordingHelpEngine : public help::HelpEngine {
public:
    struct Call {
        QString file;
        unsigned command = 0;
        quintptr data = 0;
        bool operator==(const Call&) const = default;
    };

    bool Help(const QString& file, unsigned command, quintptr data) override;

    const QList<Call>& Calls() const;
    void Clear();
    // What Help returns from now on (true unless set).
    void SetResult(bool handedOff);

private:
    QList<Call> calls_;
    bool result_ = true;
};

void PrintTo(const RecordingHelpEngine::Call& call, std::ostream* out);
