#include "support/AppFixture.h"
#include "vcl/ColorBox.h"
#include "vcl/Describe.h"
#include "vcl/FileCtrl.h"
#include "vcl/RichEdit.h"
#include "vcl/StdCtrls.h"
#include "vcl/WebBrowser.h"

#include <QAbstractScrollArea>
#include <QApplication>

#include <gtest/gtest.h>

namespace {

// A control of the given kind on a shown window of its own.
template <class Control>
class OnAWindow : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        form = new TForm(Application);
        form->SetColor(clSkyBlue);
        form->SetClientSize(320, 240);
        Describe(control, form, form, "Control1").Bounds(8, 8, 160, 120);
        form->Show();
        QApplication::processEvents();
    }

    TForm* form = nullptr;
    Control* control = nullptr;
};

template <class Area>
class TextArea : public OnAWindow<Area> { };

using Areas = ::testing::Types<TMemo, TRichEdit>;
TYPED_TEST_SUITE(TextArea, Areas);

const QString kParagraph = QStringLiteral("one two three four five six seven eight nine ten eleven twelve");

TYPED_TEST(TextArea, LinesFollowAChangeOfWordWrap)
{
    TypeParam* area = this->control;
    area->SetText(kParagraph);
    const int wrapped = area->Lines()->Count();
    ASSERT_GT(wrapped, 1);

    area->SetWordWrap(false);
    EXPECT_FALSE(area->WordWrap());
    EXPECT_EQ(area->Lines()->Count(), 1);
    EXPECT_EQ(area->Lines()->Strings(0), kParagraph);

    area->SetWordWrap(true);
    EXPECT_EQ(area->Lines()->Count(), wrapped);
    EXPECT_NE(area->Lines()->Strings(0), kParagraph);
}

TYPED_TEST(TextArea, TextHasCrLfBetweenLinesWhateverEndsWereGiven)
{
    struct Case {
        QString given, plain, text;
    } cases[] = {
        {QStringLiteral("a\r\nb"), QStringLiteral("a\nb"), QStringLiteral("a\r\nb")},
        {QStringLiteral("a\rb\nc"), QStringLiteral("a\nb\nc"), QStringLiteral("a\r\nb\r\nc")},
        {QStringLiteral("x\r\n\r\n"), QStringLiteral("x\n\n"), QStringLiteral("x\r\n\r\n")},
        {QStringLiteral("\r\r\n"), QStringLiteral("\n\n"), QStringLiteral("\r\n\r\n")},
        {QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        this->control->SetText(c.given);
        EXPECT_EQ(this->control->PlainText(), c.plain) << c.given.toStdString();
        EXPECT_EQ(this->control->Text(), c.text) << c.given.toStdString();
        EXPECT_EQ(this->control->Lines()->Text(), c.text) << c.given.toStdString();
    }
}

TYPED_TEST(TextArea, ScrollBarsAreShownAsAsked)
{
    struct Case {
        TScrollStyle style;
        Qt::ScrollBarPolicy horizontal, vertical;
    } cases[] = {
        {ssVertical, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOn},
        {ssBoth, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOn},
        {ssHorizontal, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff},
        {ssNone, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff},
    };
    for (const Case& c : cases) {
        this->control->SetScrollBars(c.style);
        EXPECT_EQ(this->control->Editor()->horizontalScrollBarPolicy(), c.horizontal) << c.style;
        EXPECT_EQ(this->control->Editor()->verticalScrollBarPolicy(), c.vertical) << c.style;
    }
}

// Fields and lists show the window colour of their own, not their window's.
template <class Field>
class WhiteField : public OnAWindow<Field> { };

using Fields = ::testing::Types<TEdit, TMemo, TRichEdit, TDirectoryListBox, TFileListBox, TDriveComboBox,
                                TFilterComboBox, TColorBox, TWebBrowser>;
TYPED_TEST_SUITE(WhiteField, Fields);

TYPED_TEST(WhiteField, KeepsTheWindowColourWhenItsWindowChangesColour)
{
    TypeParam* field = this->control;
    const QColor window = ColorToQColor(clWindow);
    EXPECT_EQ(field->Color(), clWindow);
    EXPECT_FALSE(field->ParentColor());
    EXPECT_EQ(field->Widget()->palette().color(QPalette::Base), window);

    this->form->SetColor(clMaroon);
    EXPECT_EQ(field->Color(), clWindow);
    EXPECT_EQ(field->Widget()->palette().color(QPalette::Base), window);

    field->SetColor(clYellow);
    EXPECT_EQ(field->Widget()->palette().color(QPalette::Base), ColorToQColor(clYellow));
}

}  // namespace
