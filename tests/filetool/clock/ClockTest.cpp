/*
 * Checks time and date formatting per locale and the form's clock. Formats feeds TimeToStr and
 * DateToStr the settings from FormatSettingsFor for one fixed day, covering 12-hour, 24-hour and
 * locale-less cases. RegionalSettings sets LC_ALL for the span of a test and sends a LocaleChange
 * event to the application, so listeners reread it; its destructor restores or unsets the variable
 * and announces again. ClockTest checks the timer's slow first tick, its switch to a tenth of a
 * second and captions that follow a change of regional settings.
 */
#include "../CorvelloFixture.h"
#include "system/DateTime.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSignalSpy>

namespace {

struct FormatCase {
    const char* locale;
    const char* morning;    // 09:05:07
    const char* afternoon;  // 15:04:05
    const char* date;       // 27 July 2003
};

class Formats : public ::testing::TestWithParam<FormatCase> { };

TEST_P(Formats, FollowTheLocalesPatterns)
{
    const FormatCase& c = GetParam();
    const TFormatSettings s = FormatSettingsFor(QString::fromLatin1(c.locale));
    const QDate day(2003, 7, 27);
    EXPECT_EQ(TimeToStr(QDateTime(day, QTime(9, 5, 7)), s), QString::fromUtf8(c.morning));
    EXPECT_EQ(TimeToStr(QDateTime(day, QTime(15, 4, 5)), s), QString::fromUtf8(c.afternoon));
    // At 00:00:00 a 12-hour clock shows 12:00:00, which contains '1', while a 24-hour clock shows
    // 00:00:00, which does not. Comparing contains() with TwelveHour thus checks both kinds of
    // locale with one line.
    EXPECT_EQ(TimeToStr(QDateTime(day, QTime(0, 0, 0)), s).contains(u'1'), s.TwelveHour)
        << "midnight is 12 on a 12-hour clock";
    EXPECT_EQ(DateToStr(QDateTime(day, QTime(15, 4, 5)), s), QString::fromUtf8(c.date));
}

INSTANTIATE_TEST_SUITE_P(Locales, Formats,
                         ::testing::Values(FormatCase{"en_US.UTF-8", "9:05:07 AM", "3:04:05 PM", "7/27/03"},
                                           FormatCase{"de_DE.UTF-8", "09:05:07", "15:04:05", "27.07.03"},
                                           FormatCase{"en_GB.UTF-8", "09:05:07", "15:04:05", "27/07/2003"},
                                           FormatCase{"ja_JP.UTF-8", "9:05:07", "15:04:05", "2003/07/27"},
                                           FormatCase{"ko_KR.UTF-8", "오전 9:05:07", "오후 3:04:05", "03. 7. 27."},
                                           FormatCase{"en_AU", "9:05:07 am", "3:04:05 pm", "27/7/03"},
                                           // no regional settings: a 24-hour clock and m/d/yy
                                           FormatCase{"C", "09:05:07", "15:04:05", "7/27/03"},
                                           FormatCase{"POSIX", "09:05:07", "15:04:05", "7/27/03"},
                                           FormatCase{"C.UTF-8", "09:05:07", "15:04:05", "7/27/03"},
                                           FormatCase{"", "09:05:07", "15:04:05", "7/27/03"}));

// Sets the user's regional settings for one test.
class RegionalSettings {
public:
    // saved_ and had_ are read before the change, so the destructor can tell an unset LC_ALL from
    // one set to an empty value.
    explicit RegionalSettings(const char* locale) : saved_(qgetenv("LC_ALL")), had_(qEnvironmentVariableIsSet("LC_ALL"))
    {
        qputenv("LC_ALL", locale);
        Announce();
    }
    ~RegionalSettings()
    {
        if (had_)
            qputenv("LC_ALL", saved_);
        else
            qunsetenv("LC_ALL");
        Announce();
    }
    // Changes the locale in mid-test without saving anything; the instance's destructor still
    // restores the value found at construction.
    static void Set(const char* locale)
    {
        qputenv("LC_ALL", locale);
        Announce();
    }

private:
    // sendEvent delivers the LocaleChange synchronously, so code that reacts to it has run before
    // the next line of the test.
    static void Announce()
    {
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    }
    QByteArray saved_;
    bool had_;
};

class ClockTest : public CorvelloTest { };

// The timer starts at 1000 ms. wait(5000) returns true once the first timeout fires, after which
// the handler must have set 100 ms. The en_US captions read like "Time: 3:04:05 PM" and "Date:
// 7/27/03", and Label1's width must equal the pixel advance of its caption.
TEST_F(ClockTest, FirstTickAfterASecondThenEveryTenthOfASecond)
{
    RegionalSettings region("en_US.UTF-8");
    EXPECT_EQ(Form7->Label1->Caption(), QStringLiteral("Time"));
    EXPECT_EQ(Form7->Label2->Caption(), QStringLiteral("Label2"));
    EXPECT_EQ(Form7->Timer1->Timer()->interval(), 1000);
    QSignalSpy ticks(Form7->Timer1->Timer(), &QTimer::timeout);
    ASSERT_TRUE(ticks.wait(5000));
    EXPECT_EQ(Form7->Timer1->Interval(), 100);
    EXPECT_EQ(Form7->Timer1->Timer()->interval(), 100);
    EXPECT_TRUE(Form7->Timer1->Timer()->isActive());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Time: \\d{1,2}:\\d\\d:\\d\\d [AP]M$"))
                    .match(Form7->Label1->Caption())
                    .hasMatch())
        << Form7->Label1->Caption().toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Date: \\d{1,2}/\\d{1,2}/\\d\\d$"))
                    .match(Form7->Label2->Caption())
                    .hasMatch())
        << Form7->Label2->Caption().toStdString();
    EXPECT_EQ(Form7->Label1->Width(),
              QFontMetrics(Form7->Label1->Font()->ToQFont()).horizontalAdvance(Form7->Label1->Caption()))
        << "the label sizes itself to its text";
}

TEST_F(ClockTest, ReadOutsFollowAChangeOfTheRegionalSettings)
{
    RegionalSettings region("en_US.UTF-8");
    // Calling the tick handler directly, with a null sender, updates the captions at once instead
    // of waiting for the timer.
    Form7->Timer1Timer(nullptr);
    EXPECT_TRUE(Form7->Label1->Caption().endsWith(u'M')) << Form7->Label1->Caption().toStdString();
    RegionalSettings::Set("de_DE.UTF-8");
    Form7->Timer1Timer(nullptr);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Time: \\d\\d:\\d\\d:\\d\\d$")).match(Form7->Label1->Caption()).hasMatch())
        << Form7->Label1->Caption().toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Date: \\d\\d\\.\\d\\d\\.\\d\\d$"))
                    .match(Form7->Label2->Caption())
                    .hasMatch())
        << Form7->Label2->Caption().toStdString();
}

}  // namespace
