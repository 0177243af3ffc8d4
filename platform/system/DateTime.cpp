/*
 * Derives date and time display settings from a locale name and formats values with them.
 * FormatSettingsFor reads QLocale's short patterns, taking the hour width, separator and AM/PM
 * placement from the time pattern. A process-wide copy is read from the environment on first use.
 * The first FormatSettings call made while an application exists installs a filter that refreshes
 * that copy on each QEvent::LocaleChange. TimeToStr and DateToStr default to that copy.
 */
#include "DateTime.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <algorithm>

namespace {

QString userLocaleName()
{
    // LC_ALL takes precedence over LC_TIME, and LC_TIME over LANG; an empty value counts as unset
    // and the next one is tried.
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

bool isNoLocale(const QString& name)
{
    return name.isEmpty() || name == u"C" || name == u"POSIX" || name.startsWith(u"C.") ||
        QLocale(name).language() == QLocale::C;
}

// The hour, separator and designator of a QLocale time pattern such as "h:mm AP" or "AP h:mm".
void readTimePattern(const QString& pattern, TFormatSettings& s)
{
    // letters inside quotes are literal text, not fields
    QString fields = pattern;
    bool quoted = false;
    // Example: "HH'h'mm" becomes "HH' 'mm" here, so the quoted h is not taken as the hour, while
    // the separator below is cut from the original pattern and unquoted to "h".
    for (QChar& c : fields) {
        if (c == u'\'')
            quoted = !quoted;
        else if (quoted)
            c = u' ';
    }
    // The comparator treats -1 (not found) as larger than any index, so this picks whichever of
    // 'h' or 'H' occurs first.
    const qsizetype hour = std::min(fields.indexOf(u'h'), fields.indexOf(u'H'),
                                    [](qsizetype a, qsizetype b) { return a >= 0 && (b < 0 || a < b); });
    if (hour < 0)
        return;
    qsizetype end = hour;
    while (end < fields.size() && fields[end] == fields[hour])
        ++end;
    s.HourLeadingZero = end - hour >= 2;
    const qsizetype minutes = fields.indexOf(u'm', end);
    if (minutes > end) {
        QString separator = pattern.mid(end, minutes - end);
        separator.remove(u'\'');
        if (!separator.isEmpty())
            s.TimeSeparator = separator;
    }
    const qsizetype designator = std::max(fields.indexOf(u'A'), fields.indexOf(u'a'));
    s.TwelveHour = designator >= 0;
    s.DesignatorFirst = s.TwelveHour && designator < hour;
}

class LocaleWatcher : public QObject {
public:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() == QEvent::LocaleChange && target == QCoreApplication::instance())
            GetFormatSettings();
        return false;
    }
};

TFormatSettings& current()
{
    // Initialized once, at the first call, from the environment; GetFormatSettings overwrites it
    // in place, so references returned by FormatSettings see the new values.
    static TFormatSettings settings = FormatSettingsFor(userLocaleName());
    return settings;
}

void watchLocaleChanges()
{
    // The watcher is parented to the application, so it is deleted with it and the QPointer
    // becomes null, letting a later application get a new one; with no application nothing is
    // installed and a later call tries again.
    static QPointer<LocaleWatcher> watcher;
    if (watcher || !QCoreApplication::instance())
        return;
    watcher = new LocaleWatcher;
    watcher->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watcher);
}

}  // namespace

TDateTime Now()
{
    return QDateTime::currentDateTime();
}

TFormatSettings FormatSettingsFor(const QString& localeName)
{
    TFormatSettings s;
    if (isNoLocale(localeName))
        return s;
    s.locale = QLocale(localeName);
    s.ShortDateFormat = s.locale.dateFormat(QLocale::ShortFormat);
    s.TimeAMString = s.locale.amText();
    s.TimePMString = s.locale.pmText();
    readTimePattern(s.locale.timeFormat(QLocale::ShortFormat), s);
    return s;
}

const TFormatSettings& FormatSettings()
{
    watchLocaleChanges();
    return current();
}

void GetFormatSettings()
{
    current() = FormatSettingsFor(userLocaleName());
}

QString TimeToStr(const TDateTime& value, const TFormatSettings& s)
{
    const QTime t = value.time();
    int hour = t.hour();
    if (s.TwelveHour)
        hour = hour % 12 == 0 ? 12 : hour % 12;
    QString text = QString::number(hour).rightJustified(s.HourLeadingZero ? 2 : 1, u'0') + s.TimeSeparator +
        QString::number(t.minute()).rightJustified(2, u'0') + s.TimeSeparator +
        QString::number(t.second()).rightJustified(2, u'0');
    if (!s.TwelveHour)
        return text;
    const QString& designator = t.hour() < 12 ? s.TimeAMString : s.TimePMString;
    return s.DesignatorFirst ? designator + u' ' + text : text + u' ' + designator;
}

QString DateToStr(const TDateTime& value, const TFormatSettings& s)
{
    return s.locale.toString(value.date(), s.ShortDateFormat);
}
