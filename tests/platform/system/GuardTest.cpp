/*
 * Tests sys::Guarded, which runs code and passes the message of any exception it stops to a report
 * callback. When the code throws, the result is false and exactly one message is reported: the
 * layer's own message, what() of a standard exception, or Unknown exception for any other thrown
 * value. When the code ends normally, the result is true and nothing is reported.
 */
#include "support/QtPrinting.h"
#include "system/Guard.h"
#include "system/SysUtils.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

TEST(Guard, StopsEveryExceptionAndReportsItsMessage)
{
    const struct {
        const char* what;
        std::function<void()> code;
        QString reported;
    } cases[] = {
        {"the layer's own", [] { throw EFOpenError(QStringLiteral("Cannot open file \"Caf\u00e9.txt\"")); },
         QStringLiteral("Cannot open file \"Caf\u00e9.txt\"")},
        {"the standard library's", [] { throw std::runtime_error("stream ended"); }, QStringLiteral("stream ended")},
        {"any other value", [] { throw 42; }, QStringLiteral("Unknown exception")},
    };
    for (const auto& c : cases) {
        QStringList reports;
        const bool ran = sys::Guarded(c.code, [&](const QString& message) { reports << message; });
        EXPECT_FALSE(ran) << c.what;
        EXPECT_EQ(reports, QStringList{c.reported}) << c.what;
    }
}

TEST(Guard, CodeThatEndsNormallyReportsNothing)
{
    bool called = false;
    int reports = 0;
    EXPECT_TRUE(sys::Guarded([&] { called = true; }, [&](const QString&) { ++reports; }));
    EXPECT_TRUE(called);
    EXPECT_EQ(reports, 0);
}

}  // namespace
