#include "../CorvelloFixture.h"
#include "platform/media/ToneFiles.h"
#include "system/SysUtils.h"

#include <QAbstractButton>
#include <QFileInfo>

#include <functional>

namespace {

constexpr int generousWait = 15000;
const char* const buttonNames[] = {"Play", "Pause", "Stop", "Next", "Prev", "Step", "Back", "Record", "Eject"};

// The buttons that respond, by name, in the bar's order.
QString Usable(const TMediaPlayer* player)
{
    QStringList names;
    for (int i = 0; i < TMediaPlayer::ButtonCount; ++i) {
        EXPECT_EQ(player->ButtonEnabled(TMPBtnType(i)), player->ButtonWidget(TMPBtnType(i))->isEnabled());
        if (player->ButtonEnabled(TMPBtnType(i)))
            names << QString::fromLatin1(buttonNames[i]);
    }
    return names.join(u' ');
}

const QString whenStopped = QStringLiteral("Play Next Prev Step Back");
const QString whenPlaying = QStringLiteral("Pause Stop Next Prev Step Back");
const QString whenPaused = QStringLiteral("Play Pause Stop Next Prev Step Back");

bool HeldOpen(const QString& file)
{
    return tone_files::heldOpen(file);
}

class MusicTest : public CorvelloTest {
public:
    static void SetUpTestSuite()
    {
        EnsureQApplication();
        qputenv("SUITE_AUDIO_SINK", "fakesink sync=true");
        music = new QTemporaryDir;
        ASSERT_TRUE(music->isValid());
        ASSERT_TRUE(tone_files::makeWav(Music("tone.wav"), 3.0));
        ASSERT_TRUE(tone_files::makeMp3(Music("tone.wav"), Music("tone.mp3")));
        ASSERT_TRUE(QFile::copy(Music("tone.wav"), Music("other.wav")));
        ASSERT_TRUE(tone_files::writeBytes(Music("letter.mp3"), "Dear reader,\nthis is no music.\n"));
    }
    static void TearDownTestSuite()
    {
        delete music;
        music = nullptr;
    }
    static QString Music(const QString& name) { return music->filePath(name); }

protected:
    TMediaPlayer* Player() const { return Form7->MediaPlayer1; }

    void OpenMusicFiles(const QString& answer)
    {
        if (answer.isNull())
            dialogs.Cancel();
        else
            dialogs.Accept(answer);
        QTest::mouseClick(Form7->BitBtn7->Widget(), Qt::LeftButton);
        ASSERT_TRUE(dialogs.Exhausted());
    }
    void Press(TMPBtnType button) { QTest::mouseClick(Player()->ButtonWidget(button), Qt::LeftButton); }
    bool PositionReaches(qint64 atLeast) const
    {
        return QTest::qWaitFor([&] { return Player()->Position() >= atLeast; }, generousWait);
    }

    static QTemporaryDir* music;
};

QTemporaryDir* MusicTest::music = nullptr;

TEST_F(MusicTest, NineButtonsSideBySideAllDisabledAtStart)
{
    EXPECT_EQ(Player()->Mode(), mpNotReady);
    EXPECT_EQ(Player()->DeviceID(), 0);
    EXPECT_TRUE(Player()->FileName().isEmpty());
    EXPECT_EQ(Usable(Player()), QString());
    int right = 0;
    for (int i = 0; i < TMediaPlayer::ButtonCount; ++i) {
        const QRect r = Player()->ButtonWidget(TMPBtnType(i))->geometry();
        EXPECT_EQ(r.left(), right) << buttonNames[i];
        EXPECT_EQ(r.height(), 30) << buttonNames[i];
        EXPECT_NEAR(r.width(), 28, 1) << buttonNames[i];
        right = r.right() + 1;
    }
    EXPECT_EQ(right, 253);
}

TEST_F(MusicTest, CancelDoesNothingAndAPlayingFileGoesOn)
{
    ProgressWatcher watch;
    OpenMusicFiles(QString());
    ASSERT_EQ(dialogs.requests.size(), 1u);
    const FileDialogRequest& shown = dialogs.requests[0];
    EXPECT_EQ(shown.title, QStringLiteral("Open Music Files"));
    EXPECT_EQ(shown.descriptions, QStringList({"Music file", "Audio CD", "Wave File"}));
    EXPECT_EQ(shown.masks, QStringList({"*.mp3", "*.cda", "*.wav"}));
    EXPECT_EQ(shown.filterIndex, 1);
    EXPECT_TRUE(watch.steps.empty());
    EXPECT_EQ(Player()->DeviceID(), 0);

    OpenMusicFiles(Music("tone.wav"));
    Press(btPlay);
    ASSERT_TRUE(PositionReaches(200));
    const int device = Player()->DeviceID();
    watch.steps.clear();

    OpenMusicFiles(QString());
    EXPECT_TRUE(watch.steps.empty());
    EXPECT_EQ(Player()->DeviceID(), device);
    EXPECT_EQ(Player()->Mode(), mpPlaying);
    const qint64 at = Player()->Position();
    EXPECT_TRUE(PositionReaches(at + 200));
    EXPECT_TRUE(errors.shown.empty());
}

class MusicTransport : public MusicTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(MusicTransport, ButtonsMoveThePositionAndFollowTheDevice)
{
    ProgressWatcher watch;
    OpenMusicFiles(Music(QString::fromLatin1(GetParam())));
    EXPECT_EQ(int(watch.steps.size()), 1000) << "the pause runs after the open";
    EXPECT_EQ(Player()->FileName(), Music(QString::fromLatin1(GetParam())));
    ASSERT_NE(Player()->DeviceID(), 0);
    const qint64 length = Player()->Length();
    const qint64 frames = Player()->Frames();
    EXPECT_NEAR(length, 3000, 100);
    EXPECT_EQ(frames, length / 10);
    EXPECT_EQ(Player()->Position(), 0);
    EXPECT_EQ(Player()->Mode(), mpStopped);
    EXPECT_EQ(Usable(Player()), whenStopped);

    qint64 mark = 0;
    const auto holds = [&] {
        mark = Player()->Position();
        QTest::qWait(300);
        return std::abs(Player()->Position() - mark) <= 30;
    };
    const auto near = [&](qint64 expected) { return std::abs(Player()->Position() - expected) <= 60; };
    struct Move {
        TMPBtnType button;
        TMPModes mode;
        QString usable;
        std::function<bool()> position;
    };
    const Move moves[] = {
        {btPlay, mpPlaying, whenPlaying, [&] { return PositionReaches(400); }},
        {btPause, mpPaused, whenPaused, holds},
        {btPause, mpPlaying, whenPlaying, [&] { return PositionReaches(mark + 200); }},
        {btStop, mpStopped, whenStopped, holds},
        {btPrev, mpStopped, whenStopped, [&] { return near(0); }},
        {btStep, mpStopped, whenStopped, [&] { return near(frames); }},
        {btStep, mpStopped, whenStopped, [&] { return near(2 * frames); }},
        {btBack, mpStopped, whenStopped, [&] { return near(frames); }},
        {btBack, mpStopped, whenStopped, [&] { return near(0); }},
        {btBack, mpStopped, whenStopped, [&] { return near(0); }},
        {btNext, mpStopped, whenStopped, [&] { return Player()->Position() == length; }},
        {btPlay, mpPlaying, whenPlaying, [&] { return Player()->Position() < 500 && PositionReaches(600); }},
        {btStep, mpPlaying, whenPlaying, [&] { return PositionReaches(600 + frames); }},
        {btPrev, mpStopped, whenStopped, [&] { return near(0); }},
    };
    for (size_t i = 0; i < std::size(moves); ++i) {
        Press(moves[i].button);
        EXPECT_EQ(Player()->Mode(), moves[i].mode) << "move " << i;
        EXPECT_EQ(Usable(Player()), moves[i].usable) << "move " << i;
        EXPECT_TRUE(moves[i].position()) << "move " << i << " at " << Player()->Position();
    }
    EXPECT_TRUE(errors.shown.empty());
}

TEST_P(MusicTransport, ButtonsFollowTheEndOfPlayback)
{
    OpenMusicFiles(Music(QString::fromLatin1(GetParam())));
    Press(btNext);
    Press(btBack);
    Press(btPlay);
    EXPECT_EQ(Usable(Player()), whenPlaying);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Player()->Mode() == mpStopped; }, generousWait));
    EXPECT_EQ(Player()->Position(), Player()->Length());
    EXPECT_EQ(Usable(Player()), whenStopped);
    Press(btPlay);  // from the start again
    EXPECT_LT(Player()->Position(), 500);
    EXPECT_EQ(Player()->Mode(), mpPlaying);
}

INSTANTIATE_TEST_SUITE_P(Files, MusicTransport, ::testing::Values("tone.wav", "tone.mp3"));

TEST_F(MusicTest, KeyboardMovesBetweenUsableButtonsAndPresses)
{
    OpenMusicFiles(Music("tone.wav"));
    Player()->SetFocus();
    ASSERT_TRUE(Player()->Focused());
    QWidget* bar = Player()->Widget();
    struct Keys {
        std::vector<Qt::Key> keys;
        TMPModes mode;
    };
    const Keys steps[] = {
        {{Qt::Key_Space}, mpPlaying},                              // Play
        {{Qt::Key_Right, Qt::Key_Return}, mpPaused},               // Pause
        {{Qt::Key_Right, Qt::Key_Space}, mpStopped},               // Stop
        {{Qt::Key_Left, Qt::Key_Left, Qt::Key_Enter}, mpPlaying},  // over the unusable Pause to Play
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        for (Qt::Key key : steps[i].keys)
            QTest::keyClick(bar, key);
        EXPECT_EQ(Player()->Mode(), steps[i].mode) << "step " << i;
    }
    EXPECT_TRUE(Player()->Focused());
}

TEST_F(MusicTest, ASecondOpenClosesTheFirstEvenWhilePlaying)
{
    OpenMusicFiles(Music("tone.wav"));
    Press(btPlay);
    ASSERT_TRUE(PositionReaches(200));
    const int first = Player()->DeviceID();
    ASSERT_TRUE(HeldOpen(Music("tone.wav")));

    ProgressWatcher watch;
    OpenMusicFiles(Music("tone.mp3"));
    EXPECT_FALSE(HeldOpen(Music("tone.wav")));
    EXPECT_TRUE(HeldOpen(Music("tone.mp3")));
    EXPECT_NE(Player()->DeviceID(), first);
    EXPECT_EQ(Player()->FileName(), Music("tone.mp3"));
    EXPECT_EQ(Player()->Mode(), mpStopped);
    EXPECT_EQ(Player()->Position(), 0);
    EXPECT_EQ(Usable(Player()), whenStopped);
    EXPECT_EQ(int(watch.steps.size()), 1000);
    EXPECT_TRUE(errors.shown.empty());
}

struct RefusedCase {
    const char* file;
    const char* shown;
};

class MusicRefused : public MusicTest, public ::testing::WithParamInterface<RefusedCase> { };

TEST_P(MusicRefused, AFailingOpenShowsTheErrorLeavesNothingOpenAndSkipsThePause)
{
    OpenMusicFiles(Music("tone.wav"));
    Press(btPlay);
    ASSERT_TRUE(PositionReaches(100));

    ProgressWatcher watch;
    OpenMusicFiles(Music(QString::fromLatin1(GetParam().file)));
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].caption, QStringLiteral("Corvello 3.1+"));
    EXPECT_EQ(errors.shown[0].text, QString::fromLatin1(GetParam().shown));
    EXPECT_TRUE(watch.steps.empty());
    EXPECT_EQ(ProgressBarsOn(Form7), 0);
    EXPECT_EQ(Player()->DeviceID(), 0);
    EXPECT_EQ(Player()->Mode(), mpNotReady);
    EXPECT_EQ(Usable(Player()), QString());
    EXPECT_FALSE(HeldOpen(Music("tone.wav")));
    EXPECT_FALSE(HeldOpen(Music(QString::fromLatin1(GetParam().file))));
}

INSTANTIATE_TEST_SUITE_P(Files, MusicRefused,
                         ::testing::Values(RefusedCase{"missing.wav", "Resource not found."},
                                           RefusedCase{"letter.mp3", "Could not determine type of stream."}));

TEST_F(MusicTest, CloseIsSilentWithOrWithoutAFileAndLeavesTheBarDeaf)
{
    const auto allDeaf = [&](const char* when) {
        EXPECT_EQ(Usable(Player()), QString()) << when;
        for (int i = 0; i < TMediaPlayer::ButtonCount; ++i)
            Press(TMPBtnType(i));
        Player()->SetFocus();
        QTest::keyClick(Player()->Widget(), Qt::Key_Space);
        EXPECT_EQ(Player()->Mode(), mpNotReady) << when;
        EXPECT_TRUE(errors.shown.empty()) << when;
    };
    ProgressWatcher watch;
    allDeaf("before any open");
    QTest::mouseClick(Form7->SpeedButton6->Widget(), Qt::LeftButton);
    allDeaf("after a close with nothing open");

    for (const char* file : {"tone.wav", "other.wav"}) {
        OpenMusicFiles(Music(QString::fromLatin1(file)));
        Press(btPlay);
        ASSERT_TRUE(PositionReaches(100));
        watch.steps.clear();
        QTest::mouseClick(Form7->SpeedButton6->Widget(), Qt::LeftButton);
        EXPECT_FALSE(HeldOpen(Music(QString::fromLatin1(file))));
        EXPECT_EQ(Player()->DeviceID(), 0);
        allDeaf(file);
        QTest::mouseClick(Form7->SpeedButton6->Widget(), Qt::LeftButton);
        allDeaf(file);
        EXPECT_TRUE(watch.steps.empty()) << "no pause on close";
    }
}

TEST_F(MusicTest, CommandsWithoutADeviceFailButCloseDoesNot)
{
    const std::function<void(TMediaPlayer&)> commands[] = {
        &TMediaPlayer::Play,     &TMediaPlayer::Pause, &TMediaPlayer::Stop, &TMediaPlayer::Next,
        &TMediaPlayer::Previous, &TMediaPlayer::Step,  &TMediaPlayer::Back,
    };
    for (const auto& command : commands) {
        try {
            command(*Player());
            ADD_FAILURE() << "a player without a device took a command";
        } catch (const EMCIDeviceError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("No MCI device open"));
        }
    }
    EXPECT_NO_THROW(Player()->Close());
    EXPECT_TRUE(Player()->ErrorMessage().isEmpty());
}

TEST_F(MusicTest, ProgramEndClosesAPlayingDevice)
{
    OpenMusicFiles(Music("tone.mp3"));
    Press(btPlay);
    ASSERT_TRUE(PositionReaches(200));
    ASSERT_TRUE(HeldOpen(Music("tone.mp3")));
    delete Application;
    Application = nullptr;
    Form7 = nullptr;
    EXPECT_FALSE(HeldOpen(Music("tone.mp3")));
    QTest::qWait(300);  // nothing queued for the device may reach it now
}

}  // namespace
