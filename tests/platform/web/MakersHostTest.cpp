#include "web/MakersHost.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

QString ExpectedHost()
{
    const QString given = qEnvironmentVariable("MAKERS_WEB_HOST");
    return given.isEmpty() ? QStringLiteral(MAKERS_WEB_HOST_DEFAULT) : given;
}

TEST(MakersHost, TakesTheEnvironmentOnceOverTheBuiltInHost)
{
    const QByteArray saved = qgetenv("MAKERS_WEB_HOST");
    EXPECT_EQ(MakersWebHost(), ExpectedHost());
    qputenv("MAKERS_WEB_HOST", "127.0.0.1:1");
    EXPECT_EQ(MakersWebHost(),
              saved.isEmpty() ? QStringLiteral(MAKERS_WEB_HOST_DEFAULT) : QString::fromLocal8Bit(saved));
    qputenv("MAKERS_WEB_HOST", saved);
}

TEST(MakersHost, MakesAddressesOnTheHost)
{
    struct Case {
        QString path, scheme, expected;
    };
    const QString host = ExpectedHost();
    const Case cases[] = {
        {"/brindlecove/", "http", "http://" + host + "/brindlecove/"},
        {"/brindlecove/", "Http", "Http://" + host + "/brindlecove/"},
        {"/brindlecove/appfiles/howto.html", "https", "https://" + host + "/brindlecove/appfiles/howto.html"},
        {"brindlecove/appfiles/System.htm", "http", "http://" + host + "/brindlecove/appfiles/System.htm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakersUrl(c.path, c.scheme), c.expected) << c.path.toStdString();
    EXPECT_EQ(MakersUrl("/x"), "http://" + host + "/x");
}

// Each case needs a process that has not read the setting yet.
TEST(MakersHostDeathTest, FreshProcessReadsItsEnvironment)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        std::optional<QByteArray> environment;
        QString expected;
    };
    const Case cases[] = {
        {std::nullopt, MAKERS_WEB_HOST_DEFAULT},
        {QByteArray(""), MAKERS_WEB_HOST_DEFAULT},
        {QByteArray("127.0.0.1:8080"), "127.0.0.1:8080"},
        {QByteArray("makers.test"), "makers.test"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                if (c.environment)
                    qputenv("MAKERS_WEB_HOST", *c.environment);
                else
                    qunsetenv("MAKERS_WEB_HOST");
                std::_Exit(MakersWebHost() == c.expected ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << c.expected.toStdString();
    }
}

}  // namespace
