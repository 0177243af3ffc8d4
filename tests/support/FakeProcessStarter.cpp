#include "FakeProcessStarter.h"

FakeProcessStarter::FakeProcessStarter(unsigned result) : result(result)
{
    SetProcessStarter(this);
}

FakeProcessStarter::~FakeProcessStarter()
{
    SetProcessStarter(nullptr);
}

unsigned FakeProcessStarter::Start(const QString& cmdLine, unsigned showMode)
{
    calls.append({cmdLine, showMode});
    return result;
}
