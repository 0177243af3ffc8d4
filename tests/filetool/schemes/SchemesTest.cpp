#include "../CorvelloFixture.h"

#include <QAbstractItemView>

namespace {

QColor TextColour(QWidget* w)
{
    return w->palette().color(QPalette::Text);
}
QColor Rgb(TColor c)
{
    return ColorToQColor(c);
}

// The six list and text controls a scheme colours.
std::vector<TControl*> SixControls()
{
    return {Form7->DriveComboBox1, Form7->DirectoryListBox1, Form7->FileListBox1,
            Form7->Edit1,          Form7->RichEdit1,         Form7->FilterComboBox1};
}

struct SchemeCase {
    const char* button;
    TColor window, font, controls, panel;
};

class Schemes : public CorvelloTest, public ::testing::WithParamInterface<SchemeCase> { };

TEST_P(Schemes, SetTheirColoursAfterTheirPause)
{
    const SchemeCase& c = GetParam();
    auto* button = Form7->Find<TSpeedButton>(QString::fromLatin1(c.button));
    ASSERT_NE(button, nullptr);
    EventLog log([] { return QString(); });
    log.Watch(Form7->DriveComboBox1->OnChange, QStringLiteral("DriveChange"));
    ProgressWatcher watch;
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
    EXPECT_EQ(int(watch.steps.size()), 100);
    EXPECT_EQ(Form7->Color(), c.window);
    EXPECT_EQ(Form7->Font()->Color(), c.font);
    for (TControl* control : SixControls())
        EXPECT_EQ(control->Color(), c.controls) << control->Name().toStdString();
    EXPECT_EQ(Form7->Panel1->Color(), c.panel);
    EXPECT_EQ(Form7->ColorBox1->Selected(), clSkyBlue) << "the colour box keeps its entry";

    // what follows the window's colour and font colour
    for (TControl* follower : std::initializer_list<TControl*>{Form7->GroupBox1, Form7->GroupBox2, Form7->GroupBox3,
                                                               Form7->StaticText1, Form7->Label1, Form7->Label2})
        EXPECT_EQ(follower->Color(), c.window) << follower->Name().toStdString();
    for (TControl* follower :
         std::initializer_list<TControl*>{Form7->Label1, Form7->BitBtn3, Form7->SpeedButton7, Form7->Panel1,
                                          Form7->Edit1, Form7->FileListBox1, Form7->RichEdit1, Form7->ColorBox1})
        EXPECT_EQ(follower->Font()->Color(), c.font) << follower->Name().toStdString();
    EXPECT_EQ(TextColour(Form7->RichEdit1->Editor()), Rgb(c.font == clDefault ? clWindowText : c.font));
    EXPECT_EQ(Form7->Edit1->LineEdit()->palette().color(QPalette::Base), Rgb(c.controls));
    EXPECT_EQ(Form7->FileListBox1->List()->palette().color(QPalette::Base), Rgb(c.controls));

    // the font colour changed, so the drive box filled its list again
    EXPECT_EQ(log.entries, QStringList({"DriveChange"}));
    EXPECT_EQ(Form7->DriveComboBox1->ItemIndex(), 0);
    EXPECT_EQ(Cwd(), QStringLiteral("/c/start"));

    log.entries.clear();
    const TColor edit = Form7->Edit1->Color();
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
    EXPECT_EQ(int(watch.steps.size()), 200) << "a second press pauses again";
    EXPECT_TRUE(log.entries.isEmpty()) << "and changes nothing";
    EXPECT_EQ(Form7->Edit1->Color(), edit);
    EXPECT_TRUE(errors.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Buttons, Schemes,
                         ::testing::Values(SchemeCase{"SpeedButton1", clSkyBlue, clDefault, clWhite, clSkyBlue},
                                           SchemeCase{"SpeedButton2", clBlue, clBlack, clWhite, clSilver},
                                           SchemeCase{"SpeedButton3", clGreen, clNavy, clWhite, clSilver},
                                           SchemeCase{"SpeedButton4", clMaroon, clYellow, clGray, clSilver}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(CorvelloTest, StartColoursBeforeAnyScheme)
{
    EXPECT_EQ(Form7->Edit1->Color(), clSkyBlue);
    EXPECT_EQ(Form7->Panel1->Color(), clSkyBlue);
    for (TControl* control : SixControls())
        if (control != Form7->Edit1) {
            EXPECT_EQ(control->Color(), clWindow) << control->Name().toStdString();
        }
    UserPicks(Form7->ColorBox1->Combo(), Form7->ColorBox1->Combo()->findText(QStringLiteral("clCream")));
    EXPECT_EQ(Form7->GroupBox1->Color(), clCream);
    EXPECT_EQ(Form7->Panel1->Color(), clSkyBlue) << "keeps its own colour";
    EXPECT_EQ(Form7->Edit1->Color(), clSkyBlue);
    EXPECT_EQ(Form7->RichEdit1->Color(), clWindow);
}

TEST_F(CorvelloTest, ColourBoxPickSetsTheWindowColourAlone)
{
    QTest::mouseClick(Form7->SpeedButton4->Widget(), Qt::LeftButton);
    ProgressWatcher watch;
    Form7->ColorBox1->SetFocus();
    QTest::keyClick(Form7->ColorBox1->Combo(), Qt::Key_Down);  // the entry after clSkyBlue
    EXPECT_EQ(Form7->ColorBox1->Selected(), clCream);
    EXPECT_EQ(Form7->Color(), clCream);
    EXPECT_EQ(Form7->GroupBox2->Color(), clCream);
    EXPECT_EQ(Form7->Font()->Color(), clYellow);
    EXPECT_EQ(Form7->Panel1->Color(), clSilver);
    EXPECT_EQ(Form7->Edit1->Color(), clGray);
    EXPECT_TRUE(watch.steps.empty()) << "no pause";

    const int face = Form7->ColorBox1->Combo()->findText(QStringLiteral("clBtnFace"));
    UserPicks(Form7->ColorBox1->Combo(), face);
    EXPECT_EQ(Form7->Color(), clBtnFace);
    EXPECT_EQ(Form7->Label1->Widget()->palette().color(QPalette::Window), Rgb(clBtnFace));
}

TEST_F(CorvelloTest, SchemeAfterARefusedDriveStopsPartWay)
{
    UserPicks(Form7->DriveComboBox1->Combo(), 2);  // e, a CD drive without a disc
    ASSERT_EQ(errors.Texts(), QStringList({"I/O error 21."}));
    QTest::mouseClick(Form7->SpeedButton2->Widget(), Qt::LeftButton);
    EXPECT_EQ(errors.Texts(), QStringList({"I/O error 21.", "I/O error 21."}));
    EXPECT_EQ(Form7->Color(), clBlue);
    EXPECT_EQ(Form7->Font()->Color(), clBlack);
    EXPECT_EQ(Form7->RichEdit1->Color(), clWindow) << "the rest of the scheme is not applied";
    EXPECT_EQ(Form7->Panel1->Color(), clSkyBlue);
    EXPECT_EQ(Cwd(), QStringLiteral("/c/start"));
}

TEST_F(CorvelloTest, SchemeRebuildBringsTheFolderListToTheDriveShown)
{
    UserPicks(Form7->DriveComboBox1->Combo(), 2);
    ASSERT_EQ(errors.shown.size(), 1u);
    // the disc goes in: the rebuild tells the folder list drive e again
    drives.drives[2].ready = true;
    QTest::mouseClick(Form7->SpeedButton3->Widget(), Qt::LeftButton);
    EXPECT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(Rel(Form7->DirectoryListBox1->Directory()), QStringLiteral("/e"));
    EXPECT_EQ(Cwd(), QStringLiteral("/e"));
    EXPECT_EQ(Form7->Panel1->Color(), clSilver);
}

}  // namespace
