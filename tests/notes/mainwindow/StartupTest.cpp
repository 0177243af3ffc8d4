#include "Project1.h"
#include "RavenfoldFixture.h"
#include "Unit12.h"

#include <QApplication>
#include <QTimer>

namespace {
// Records the order in which top-level windows appear and disappear.
class WindowLog : public QObject {
public:
    WindowLog() { qApp->installEventFilter(this); }
    ~WindowLog() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (!target->isWidgetType() || !static_cast<QWidget*>(target)->isWindow() || qobject_cast<QMenu*>(target))
            return false;
        const QString title = static_cast<QWidget*>(target)->windowTitle().section(' ', 0, 1);
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            log << QStringLiteral("%1 %2").arg(event->type() == QEvent::Show ? "show" : "hide", title);
        else if (event->type() == QEvent::Paint && (log.isEmpty() || log.last() != QStringLiteral("paint ") + title))
            log << QStringLiteral("paint ") + title;
        return false;
    }
    QStringList log;
};
}  // namespace

class StartupTest : public AppTest { };

TEST_F(StartupTest, SplashFirstThenOnlyTheMainWindow)
{
    WindowLog windows;
    bool checked = false;
    QTimer::singleShot(0, [&] {
        checked = true;
        EXPECT_EQ(SplashScreen, nullptr);
        EXPECT_TRUE(Form1->Visible());
        EXPECT_FALSE(Form2->Visible());
        EXPECT_FALSE(AboutBox->Visible());
        EXPECT_FALSE(Form13->Visible());
        EXPECT_EQ(Application->MainForm(), Form1);
        EXPECT_EQ(Application->Title(), QStringLiteral("Ravenfold 1.4+"));
        EXPECT_EQ(Application->HelpFile(), QStringLiteral("Rvf.hlp"));
        Application->Terminate();
    });
    Project1();
    EXPECT_TRUE(checked);
    // The splash window is drawn before anything else is built.
    ASSERT_GE(windows.log.size(), 4);
    EXPECT_EQ(windows.log[0], QStringLiteral("show Ravenfold 1.4+"));
    EXPECT_EQ(windows.log[1], QStringLiteral("paint Ravenfold 1.4+"));
    EXPECT_EQ(windows.log[2], QStringLiteral("hide Ravenfold 1.4+"));
    EXPECT_EQ(windows.log[3], QStringLiteral("show Rvf 1.4+"));
    EXPECT_TRUE(errors.shown.empty());
}

struct ShowModeCase {
    unsigned mode;
    bool maximized, minimized;
};

class ShowModes : public AppTest, public ::testing::WithParamInterface<ShowModeCase> { };

TEST_P(ShowModes, RunAppliesTheStartShowMode)
{
    Application->SetStartShowMode(GetParam().mode);
    bool checked = false;
    QTimer::singleShot(0, [&] {
        checked = true;
        EXPECT_EQ(Form1->WindowState() == wsMaximized, GetParam().maximized);
        EXPECT_EQ(Form1->WindowState() == wsMinimized, GetParam().minimized);
        EXPECT_FALSE(Form2->Visible());
        Application->Terminate();
    });
    Project1();
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(Modes, ShowModes,
                         ::testing::Values(ShowModeCase{10, false, false}, ShowModeCase{0, false, false},
                                           ShowModeCase{1, false, false}, ShowModeCase{3, true, false},
                                           ShowModeCase{7, false, true}));

TEST_F(StartupTest, MainWindowIsCentredOnTheScreen)
{
    QTimer::singleShot(0, [&] {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        EXPECT_EQ(Form1->Widget()->pos(),
                  QPoint(std::max(0, (screen.width() - 783) / 2), std::max(0, (screen.height() - 525) / 2)));
        Application->Terminate();
    });
    Project1();
}
