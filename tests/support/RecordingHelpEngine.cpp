#include "RecordingHelpEngine.h"

bool RecordingHelpEngine::Help(const QString& file, unsigned command, quintptr data)
{
    calls_.append({file, command, data});
    return result_;
}

const QList<RecordingHelpEngine::Call>& RecordingHelpEngine::Calls() const
{
    return calls_;
}

void RecordingHelpEngine::Clear()
{
    calls_.clear();
}

void RecordingHelpEngine::SetResult(bool handedOff)
{
    result_ = handedOff;
}

void PrintTo(const RecordingHelpEngine::Call& call, std::ostream* out)
{
    *out << "Help(\"" << call.file.toStdString() << "\", " << call.command << ", " << call.data << ")";
}
