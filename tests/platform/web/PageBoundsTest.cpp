#include "web/PageBounds.h"

#include <gtest/gtest.h>

namespace {

const QChar Break(0x200B);

QString Times(const QString& s, int n)
{
    return s.repeated(n);
}

TEST(PageBounds, PassesAPageWithinTheBoundsUnchanged)
{
    const QString pages[] = {
        "<html><head><title>Report</title><style>p{color:red}</style></head><body><h1>Report</h1>"
        "<p>Caf&eacute; &amp; <b>bold</b> <a href=\"x.html?a=1&b=2\">link</a></p></body></html>",
        "<table border=1><tr><td>a<td>b<tr><td><table><tr><td>inner</table></table><p>after",
        "<ul><li>one<li>two<ul><li>deeper</ul><li>three</ul><p>a<p>b<div>c</div>",
        "<!-- a comment with <table> in it --><!DOCTYPE html><p title='a > b'>quoted</p>",
        "<p>" + QString(1000, u'a') + " and a run of just under the break</p>",
        "<pre>\n  two  blanks\n</pre><script>var a='<table>'+1;</script></b></td>stray ends",
        Times("<div>", 30) + "deep enough" + Times("</div>", 30),
        Times("<table><tr><td>", 4) + "four tables" + Times("</td></tr></table>", 4),
        Times("<p>x</p>", 20000),
        "<p>" + QString(20000, QChar(0x4E00)) + "</p><style>" + QString(20000, u'a') + "</style>",
        "a < b and c <3 d</p",
    };
    for (const QString& page : pages)
        EXPECT_EQ(web::BoundedHtml(page), page) << page.left(200).toStdString();
}

TEST(PageBounds, CutsDeepStructureLongRunsAndManyElementsKeepingTheText)
{
    struct Case {
        const char* what;
        QString page, bounded;
    };
    const QString table = "<table><tr><td>", tableEnd = "</td></tr></table>";
    const QString run = QString(web::RunBreakChars, u'a');
    const Case cases[] = {
        {"nested divs", Times("<div>", 40) + "x" + Times("</div>", 40) + "<p>after</p>",
         Times("<div>", web::MaxNesting) + " x " + Times("</div>", web::MaxNesting) + "<p>after</p>"},
        {"nested spans", Times("<span>", 100000) + "x" + Times("</span>", 100000),
         Times("<span>", web::MaxNesting) + "x" + Times("</span>", web::MaxNesting)},
        {"nested tables", Times(table, 20) + "x" + Times(tableEnd, 20) + "<p>after</p>",
         Times(table, web::MaxTableNesting) + " x </td></tr></table>" + Times(tableEnd, web::MaxTableNesting - 1) +
             "<p>after</p>"},
        {"cells of a flattened table part their words",
         Times(table, web::MaxTableNesting) + "<table><tr><td>a<td>b</table>" + Times(tableEnd, web::MaxTableNesting),
         Times(table, web::MaxTableNesting) + " a b " + Times(tableEnd, web::MaxTableNesting)},
        {"unclosed cells are siblings, not nested", Times(table, 3) + Times("<td>c", 100) + Times(tableEnd, 3),
         Times(table, 3) + Times("<td>c", 100) + Times(tableEnd, 3)},
        {"many elements", Times("<p>x</p>", web::MaxElementWeight + 3),
         Times("<p>x</p>", web::MaxElementWeight) + Times(" x", 3)},
        {"elements weigh more inside tables", table + Times("<br>", web::MaxElementWeight) + tableEnd,
         table + Times("<br>", (web::MaxElementWeight - 9) / 4) + " " + tableEnd},
        {"a long word", "<p>" + QString(5 * web::MaxRunChars, u'a') + " after</p>",
         "<p>" + run + Break + run + Break + run + Break + run + " after</p>"},
        {"a word across inline tags", "<b>" + run + "</b>" + run, "<b>" + run + "</b>" + Break + run},
        {"a block tag ends the word", "<p>" + run + "</p><p>" + run + "</p>", "<p>" + run + "</p><p>" + run + "</p>"},
        {"an entity is one character", "<p>" + Times("&amp;", web::RunBreakChars + 1) + "</p>",
         "<p>" + Times("&amp;", web::RunBreakChars) + Break + "&amp;</p>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(web::BoundedHtml(c.page), c.bounded) << c.what;
}

TEST(PageBounds, BoundsTheRunsOfPlainText)
{
    const QString run = QString(web::RunBreakChars, u'a');
    EXPECT_EQ(web::BoundedText(QString(10 * web::MaxRunChars, u'a') + "\nafter <b>"),
              run + Break + run + Break + run + Break + run + "\nafter <b>");
    const QString ordinary = "two words\n" + QString(web::RunBreakChars, u'b') + "\n&amp;";
    EXPECT_EQ(web::BoundedText(ordinary), ordinary);
}

}  // namespace
