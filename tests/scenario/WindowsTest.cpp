// The windows as the window manager sees them: what their frames offer, where the focus goes,
// what minimising takes with it.
#include "ScenarioFixture.h"

#include <gtest/gtest.h>

namespace {

const QString DescriptionWindow = QStringLiteral("Descriptions for Corvello 3.1 (Howto use the program)");
const QString HowToWindow = QStringLiteral("How to use Corvello 3.2+");

}  // namespace

class WindowsScenarioTest : public ScenarioFixture {
protected:
    bool Iconic(const QString& window) const
    {
        return desktop.Property(window, QStringLiteral("WM_STATE")).contains(QStringLiteral("Iconic"));
    }
    QString AllowedActions(const QString& window) const
    {
        return desktop.Property(window, QStringLiteral("_NET_WM_ALLOWED_ACTIONS"));
    }

    QString MotifHints(const QString& window) const
    {
        return desktop.Property(window, QStringLiteral("_MOTIF_WM_HINTS"));
    }
    // The hints' second field holds the functions the frame offers; 16 is maximising.
    bool MotifAllowsMaximise(const QString& window) const
    {
        const QString hints = MotifHints(window);
        const QStringList fields = hints.mid(hints.indexOf(u'=') + 1).split(u',');
        bool ok = false;
        const uint functions = fields.size() > 1 ? fields[1].trimmed().toUInt(&ok, 0) : 0;
        return !ok || (functions & 16) != 0;
    }
    // A sizeable frame whose form has no maximise: it asks for none and can still be resized.
    void ExpectSizeableWithoutMaximise(const QString& window) const
    {
        ASSERT_TRUE(Eventually([&] { return AllowedActions(window).contains(QStringLiteral("MINIMIZE")); }));
        EXPECT_FALSE(MotifAllowsMaximise(window)) << MotifHints(window).toStdString();
        EXPECT_TRUE(AllowedActions(window).contains(QStringLiteral("RESIZE"))) << AllowedActions(window).toStdString();
    }
};

TEST_F(WindowsScenarioTest, RavenfoldMinimisedByTheWindowManagerTakesItsOtherWindowsAlong)
{
    const QString main = Launch(QStringLiteral("ravenfold"), RavenfoldMain);
    ASSERT_FALSE(main.isEmpty());
    const QString note = OpenNoteWindow(main);
    ASSERT_FALSE(note.isEmpty());
    // as the title bar's button does: the window manager iconifies the window
    desktop.Xdo({QStringLiteral("windowminimize"), QStringLiteral("--sync"), main});
    EXPECT_TRUE(Eventually([&] { return Iconic(main); }));
    EXPECT_TRUE(Eventually([&] { return Iconic(note); })) << "the note window stayed on screen";
    desktop.Xdo({QStringLiteral("windowactivate"), main});
    EXPECT_TRUE(Eventually([&] { return !Iconic(main) && !Iconic(note); })) << "restoring brings both back";
}

TEST_F(WindowsScenarioTest, WindowsWithoutMaximiseAskForNoneAndKeepTheirResizing)
{
    const QString ravenfold = Launch(QStringLiteral("ravenfold"), RavenfoldMain);
    ASSERT_FALSE(ravenfold.isEmpty());
    ExpectSizeableWithoutMaximise(ravenfold);
    const QString note = OpenNoteWindow(ravenfold);
    ASSERT_FALSE(note.isEmpty());
    EXPECT_TRUE(Eventually([&] { return AllowedActions(note).contains(QStringLiteral("MAXIMIZE_VERT")); }))
        << "the note window keeps its maximise: " << AllowedActions(note).toStdString();
    program->kill();
    program->waitForFinished();
    ASSERT_TRUE(desktop.WaitUntilGone(RavenfoldMain));

    const QString corvello = Launch(QStringLiteral("corvello"), CorvelloMain);
    ASSERT_FALSE(corvello.isEmpty());
    desktop.ClickAt(corvello, 304 + 24 + 40, MenuBar + 72 + 144 + 12);  // "Show Info"
    const QString description = desktop.WaitForWindow(DescriptionWindow);
    ASSERT_FALSE(description.isEmpty());
    ExpectSizeableWithoutMaximise(description);
}

TEST_F(WindowsScenarioTest, RavenfoldsFocusComesBackToTheNoteWindowAfterThePrintDialog)
{
    const QString main = Launch(QStringLiteral("ravenfold"), RavenfoldMain);
    ASSERT_FALSE(main.isEmpty());
    const QString note = OpenNoteWindow(main);
    ASSERT_FALSE(note.isEmpty());
    desktop.ClickAt(note, 100, 100);
    desktop.Type(note, QStringLiteral("ab"));
    desktop.Xdo({QStringLiteral("key"), QStringLiteral("ctrl+p")});
    // the print dialog, or the Error box where there is no default printer
    QString dialog;
    ASSERT_TRUE(Eventually([&] {
        for (const QString& title : {QStringLiteral("Print"), RavenfoldBox})
            if (desktop.Shows(title))
                dialog = title;
        return !dialog.isEmpty();
    }));
    ASSERT_TRUE(Eventually([&] { return desktop.ActiveTitle() == dialog; }));
    desktop.Xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(desktop.WaitUntilGone(dialog));
    EXPECT_TRUE(Eventually([&] { return desktop.ActiveTitle() == NoteWindow; }))
        << "the focus went to " << desktop.ActiveTitle().toStdString();
}
