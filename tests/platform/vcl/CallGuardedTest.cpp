#include "support/AppFixture.h"
#include "system/SysUtils.h"
#include "vcl/Classes.h"

#include <stdexcept>

namespace {

class CallGuardedTest : public AppTest { };

TEST_F(CallGuardedTest, EveryExceptionGoesToTheErrorBoxUnderTheTitle)
{
    Application->SetTitle(QStringLiteral("Guarded"));
    EXPECT_FALSE(CallGuarded([] { throw EFCreateError(QStringLiteral("Cannot create file \"x\"")); }));
    EXPECT_FALSE(CallGuarded([] { throw std::runtime_error("out of memory"); }));
    EXPECT_FALSE(CallGuarded([] { throw 7; }));
    EXPECT_TRUE(CallGuarded([] {}));
    EXPECT_EQ(errors.Texts(),
              (QStringList{QStringLiteral("Cannot create file \"x\""), QStringLiteral("out of memory."),
                           QStringLiteral("Unknown exception.")}));
    for (const RecordingErrorBox::Shown& shown : errors.shown)
        EXPECT_EQ(shown.caption, QStringLiteral("Guarded"));
}

}  // namespace
