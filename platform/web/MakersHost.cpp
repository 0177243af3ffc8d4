#include "web/MakersHost.h"

#include <QtGlobal>

QString MakersWebHost()
{
    static const QString host = [] {
        const QString given = qEnvironmentVariable("MAKERS_WEB_HOST").trimmed();
        return given.isEmpty() ? QStringLiteral(MAKERS_WEB_HOST_DEFAULT) : given;
    }();
    return host;
}

QString MakersUrl(const QString& path, const QString& scheme)
{
    const QString slash = path.startsWith(u'/') || path.isEmpty() ? QString() : QStringLiteral("/");
    return scheme + QStringLiteral("://") + MakersWebHost() + slash + path;
}
