#pragma once
// The makers' web host: one setting for both programs. Built in through MAKERS_WEB_HOST_DEFAULT,
// overridden by the environment variable MAKERS_WEB_HOST (a host or host:port), read once.
#include <QString>

QString MakersWebHost();

// scheme + "://" + host + path, e.g. MakersUrl("/brindlecove/") gives
// "http://www.quillmere.example/brindlecove/". The scheme is written as given.
QString MakersUrl(const QString& path, const QString& scheme = QStringLiteral("http"));
