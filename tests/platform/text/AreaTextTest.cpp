#include "text/TextLines.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace text;

namespace {

QGuiApplication& app()
{
    static int argc = 1;
    static char name[] = "test_platform_text";
    static char* argv[] = {name, nullptr};
    static QGuiApplication instance(argc, argv);
    return instance;
}

}  // namespace

// An area is a text document: what it is filled with must come back byte for byte from its raw
// text (its plain text turns no-break spaces into spaces).
TEST(AreaText, EveryNonZeroByteSurvivesADocument)
{
    app();
    QByteArray file;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            file.append(char(b));
    file = file + "\r\n" + file + "\r\n";

    QTextDocument document;
    document.setPlainText(AdjustLineBreaksToParagraphs(file));
    EXPECT_EQ(JoinLinesCrLf(document.toRawText()), file);
}
