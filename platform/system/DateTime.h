#pragma once
// Dates and times as the programs show them, in the user's regional formats.
#include <QDateTime>
#include <QLocale>
#include <QString>

using TDateTime = QDateTime;

// The local date and time, to the millisecond.
TDateTime Now();

// The formats the platform takes from the user's regional settings.
struct TFormatSettings {
    QLocale locale = QLocale::c();
    QString ShortDateFormat = QStringLiteral("M/d/yy");  // a QLocale date pattern
    // Long time: hour, separator, two-digit minutes, separator, two-digit seconds, and in a
    // 12-hour locale the designator after the seconds or before the hour.
    bool TwelveHour = false;
    bool HourLeadingZero = true;
    bool DesignatorFirst = false;
    QString TimeSeparator = QStringLiteral(":");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
};

// The settings of a locale name as LC_TIME spells it ("de_DE.UTF-8"). "C", "POSIX", an empty or
// unknown name: a 24-hour clock and the short date "m/d/yy".
TFormatSettings FormatSettingsFor(const QString& localeName);

// The user's settings: from LC_ALL, LC_TIME or LANG (the first one set), read at first use and
// again whenever the application is told that the regional settings changed (QEvent::LocaleChange).
const TFormatSettings& FormatSettings();
void GetFormatSettings();

QString TimeToStr(const TDateTime& value, const TFormatSettings& settings = FormatSettings());
QString DateToStr(const TDateTime& value, const TFormatSettings& settings = FormatSettings());
