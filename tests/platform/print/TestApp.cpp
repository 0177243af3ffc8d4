#include "PrintFixture.h"

namespace {

int argc = 1;
char name[] = "test_platform_print";
char* argv[] = {name, nullptr};
QApplication* app = nullptr;

// The application object goes when the run ends, before static destruction: Qt's clean-up
// routines need the rest of Qt still in place.
class AppEnvironment : public ::testing::Environment {
public:
    void TearDown() override
    {
        delete app;
        app = nullptr;
    }
};

[[maybe_unused]] const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);

}  // namespace

QApplication& TestApp()
{
    if (!app)
        app = new QApplication(argc, argv);
    return *app;
}
