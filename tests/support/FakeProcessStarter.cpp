#include "FakeProcessStarter.h"

unsigned FakeProcessStarter::Start(const QString& cmdLine, unsigned showMode)
{
    calls.append({cmdLine, showMode});
    return result;
}
