// Installing doubles on every seam at once, and getting back what was there before.
#include "support/AppFixture.h"
#include "support/FakeDriveTable.h"
#include "support/FakeMemoryStatus.h"
#include "support/FakeProcessStarter.h"
#include "vcl/Services.h"

#include <stdexcept>

namespace {

// One double per seam, each telling which set it belongs to.
struct Doubles {
    // The memory load and the single drive root given here are the two figures the checks read
    // back to tell one set of doubles from another.
    explicit Doubles(quint32 load, const QString& drive)
    {
        memory.SetLoad(load);
        drives.Add(drive);
    }
    // Pointers come in the order of the Services fields: error box, dialogs, help, process
    // starter, memory status, drives. The tests keep each Doubles alive longer than any
    // ScopedServices built from this list.
    Services All() { return {&errors, &dialogs, &help, &starter, &memory, &drives}; }

    RecordingErrorBox errors;
    ScriptedDialogHost dialogs;
    RecordingHelpEngine help;
    FakeProcessStarter starter;
    FakeMemoryStatusSource memory;
    FakeDriveTable drives;
};

// Reads the load through GlobalMemoryStatus, so whichever memory-status source is installed at the
// moment answers.
quint32 MemoryLoad()
{
    TMemoryStatus status{32, 0, 0, 0, 0, 0, 0, 0};
    GlobalMemoryStatus(&status);
    return status.dwMemoryLoad;
}

class ServicesTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Application->SetHelpFile(QStringLiteral("x.hlp"));
    }
    // Every seam reaches the doubles of `d`.
    void ExpectInUse(Doubles& d, quint32 load, const QString& drive)
    {
        // Counts are taken before and compared after, because the same doubles are checked again
        // once an inner set is undone and by then already hold earlier calls. Each seam is used
        // once below, so each count must rise by exactly one.
        const auto starts = d.starter.calls.size();
        const auto boxes = d.errors.shown.size();
        const auto helps = d.help.Calls().size();
        WinExec(QStringLiteral("Corvello.exe"), SW_HIDE);
        Application->ShowException(QStringLiteral("shown"));
        Application->HelpContext(0);
        EXPECT_EQ(d.starter.calls.size(), starts + 1);
        EXPECT_EQ(d.errors.shown.size(), boxes + 1);
        EXPECT_EQ(d.help.Calls().size(), helps + 1);
        EXPECT_EQ(Application->Dialogs(), &d.dialogs);
        EXPECT_EQ(MemoryLoad(), load);
        ASSERT_EQ(Drives().size(), 1);
        EXPECT_EQ(Drives()[0].root, drive);
    }
    // The fixture's own doubles on the application object, production in the system layer.
    void ExpectFixtureAndProduction()
    {
        // With no set installed, the fixture's own doubles must hold exactly this one message and
        // one help call, so nothing from the nested sets leaked onto them. The recorded text
        // carries a trailing full stop.
        Application->ShowException(QStringLiteral("fixture"));
        Application->HelpContext(0);
        EXPECT_EQ(errors.Texts(), QStringList{"fixture."});
        EXPECT_EQ(help.Calls().size(), 1);
        EXPECT_EQ(Application->Dialogs(), &dialogs);
        // The production starter and drive table are back: the starter reports 2 for a program it
        // cannot find, and the first drive is the root folder, which neither double set uses.
        EXPECT_EQ(WinExec(QStringLiteral("NoSuchProgramAnywhere.exe"), SW_HIDE), 2u) << "the real starter";
        EXPECT_FALSE(Drives().isEmpty());
        EXPECT_EQ(Drives()[0].root, QStringLiteral("/")) << "the real drive table";
    }
};

TEST_F(ServicesTest, NestedSetsAreUndoneInLayers)
{
    Doubles outer(10, QStringLiteral("/outer")), inner(90, QStringLiteral("/inner"));
    {
        // Each scope takes over every seam. Leaving the inner one must bring back the outer set
        // rather than production, and leaving the outer one brings back the fixture and
        // production.
        const ScopedServices first(outer.All());
        ExpectInUse(outer, 10, QStringLiteral("/outer"));
        {
            const ScopedServices second(inner.All());
            ExpectInUse(inner, 90, QStringLiteral("/inner"));
        }
        ExpectInUse(outer, 10, QStringLiteral("/outer"));
    }
    ExpectFixtureAndProduction();
}

TEST_F(ServicesTest, AnEmptyEntryLeavesItsSeamAsItIs)
{
    Doubles outer(10, QStringLiteral("/outer")), inner(90, QStringLiteral("/inner"));
    const ScopedServices first(outer.All());
    // Each case fills one Services field and leaves the rest null, which ScopedServices treats as
    // leaving that seam as it is.
    const struct {
        const char* seam;
        Services only;
    } cases[] = {
        {"error box", {.errorBox = &inner.errors}},
        {"dialogs", {.dialogs = &inner.dialogs}},
        {"help", {.help = &inner.help}},
        {"process start", {.processStarter = &inner.starter}},
        {"memory status", {.memoryStatus = &inner.memory}},
        {"drives", {.drives = &inner.drives}},
    };
    for (const auto& c : cases) {
        {
            const ScopedServices second(c.only);
            WinExec(QStringLiteral("Corvello.exe"), SW_HIDE);
            Application->ShowException(QStringLiteral("shown"));
            Application->HelpContext(0);
            // A non-null pointer converts to true, telling whether this case installed that seam;
            // only then may the inner double have counted a call.
            const bool starter = c.only.processStarter, box = c.only.errorBox, engine = c.only.help;
            EXPECT_EQ(inner.starter.calls.size(), starter ? 1 : 0) << c.seam;
            EXPECT_EQ(inner.errors.shown.size(), box ? 1u : 0u) << c.seam;
            EXPECT_EQ(inner.help.Calls().size(), engine ? 1 : 0) << c.seam;
            EXPECT_EQ(Application->Dialogs(), c.only.dialogs ? &inner.dialogs : &outer.dialogs) << c.seam;
            EXPECT_EQ(MemoryLoad(), c.only.memoryStatus ? 90u : 10u) << c.seam;
            // value(0) gives an empty entry rather than failing when the table is empty.
            EXPECT_EQ(Drives().value(0).root, c.only.drives ? "/inner" : "/outer") << c.seam;
        }
        // The inner doubles are reused by the next case, so their records are cleared. The outer
        // set must be fully in use again after every scope.
        inner.starter.calls.clear();
        inner.errors.shown.clear();
        inner.help.Clear();
        ExpectInUse(outer, 10, QStringLiteral("/outer"));
    }
}

TEST_F(ServicesTest, TheProductionDialogHostCanBePutBack)
{
    {
        // A null entry means leave as is, so the production host is put back by passing its
        // pointer explicitly. On leaving, the fixture's dialog double returns.
        const ScopedServices production({.dialogs = ProductionDialogHost()});
        EXPECT_EQ(Application->Dialogs(), ProductionDialogHost());
    }
    EXPECT_EQ(Application->Dialogs(), &dialogs);
}

TEST_F(ServicesTest, AnApplicationDeletedFirstIsLeftAlone)
{
    Doubles d(10, QStringLiteral("/d"));
    {
        // The application is deleted while the set is installed, so the destructor must skip the
        // application seams. The system seams still return to production.
        const ScopedServices installed(d.All());
        delete Application;
        Application = nullptr;
    }
    EXPECT_EQ(WinExec(QStringLiteral("NoSuchProgramAnywhere.exe"), SW_HIDE), 2u);
    EXPECT_EQ(Drives().value(0).root, QStringLiteral("/"));
}

TEST_F(ServicesTest, ApplicationSeamsNeedAnApplication)
{
    // Without an application, installing an application seam such as the error box throws
    // std::logic_error, while a set of system seams alone installs and routes calls. The
    // application pointer is restored for the fixture.
    TApplication* app = Application;
    Application = nullptr;
    RecordingErrorBox box;
    FakeProcessStarter starter;
    EXPECT_THROW(ScopedServices({.errorBox = &box}), std::logic_error);
    {
        const ScopedServices systemOnly({.processStarter = &starter});
        WinExec(QStringLiteral("Corvello.exe"), SW_HIDE);
    }
    EXPECT_EQ(starter.calls.size(), 1);
    Application = app;
}

}  // namespace
