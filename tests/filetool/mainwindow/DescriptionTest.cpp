#include "../CorvelloFixture.h"

namespace {

TEST_F(CorvelloTest, AreasScrollUpAndDownOnly)
{
    for (QAbstractScrollArea* area :
         std::initializer_list<QAbstractScrollArea*>{Form7->RichEdit1->Editor(), Form11->Memo1->Editor()}) {
        EXPECT_EQ(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
    const QStringList lines = Form11->Memo1->PlainText().split(u'\n');
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Corvello has many built-in functions")))
        << lines.first().toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("//Quillmere and Brindlecove Software Developement")));
}

TEST_F(CorvelloTest, ControlsAreSetAsDescribed)
{
    EXPECT_FALSE(Form7->Panel1->ParentColor());
    EXPECT_EQ(Form7->Panel1->Color(), clSkyBlue);
    EXPECT_EQ(Form7->FilterComboBox1->Filter(),
              QStringLiteral("All files (*.*)|*.*|RichTextFiles (*.rtf)|*.rtf|Text Files|*.Txt"));
    EXPECT_TRUE(Form7->FileListBox1->OnDblClick);
    EXPECT_TRUE(Form7->Timer1->OnTimer);
    EXPECT_TRUE(AboutBox1->Comments->Label()->wordWrap());
    EXPECT_EQ(Form7->OpenDialog1->Filter(), QStringLiteral("Rich Text Format|*.rtf|Text Files|*.txt"));
    EXPECT_EQ(Form7->SaveDialog1->Title(), QStringLiteral("Save Text File(s)"));
    EXPECT_EQ(Form7->SaveDialog1->Filter(), QStringLiteral("RichTextFiles|*.rtf"));
    EXPECT_EQ(Form7->OpenDialog2->Title(), QStringLiteral("Open Music Files"));
}

}  // namespace
