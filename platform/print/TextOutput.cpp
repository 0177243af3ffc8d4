#include "print/TextOutput.h"

#include <QFontMetrics>

#include <algorithm>

namespace print {

namespace {

// How many leading characters of text fit into width. Most pieces fit whole; a longer one is
// searched by galloping, so it costs about its length per line it fills.
qsizetype fitting(const QFontMetrics& fm, QStringView text, int width)
{
    if (width <= 0)
        return 0;
    const auto fits = [&](qsizetype n) { return fm.horizontalAdvance(text.left(n).toString()) <= width; };
    if (text.size() * fm.averageCharWidth() <= 2 * width && fits(text.size()))
        return text.size();
    qsizetype lo = 0;
    qsizetype n = 1;
    while (n <= text.size() && fits(n)) {
        lo = n;
        n *= 2;
    }
    qsizetype hi = std::min(n, text.size() + 1);
    while (hi - lo > 1) {
        const qsizetype mid = lo + (hi - lo) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

}  // namespace

TextOutput::TextOutput(Printer& printer) : printer_(printer) { }

TextOutput::~TextOutput()
{
    Close();
}

void TextOutput::Open()
{
    printer_.BeginDoc();
    open_ = true;
    x_ = y_ = drawnHeight_ = 0;
}

void TextOutput::Close()
{
    if (!open_)
        return;
    open_ = false;
    printer_.EndDoc();
}

void TextOutput::WriteLn(QStringView text)
{
    Write(text);
    Write(u"\r\n");
}

void TextOutput::Write(QStringView text)
{
    if (!open_)
        return;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\r' && c != u'\n' && c != u'\t' && c != u'\f')
            continue;
        if (i > runStart)
            drawRun(text.mid(runStart, i - runStart));
        runStart = i + 1;
        if (c == u'\n')
            newLine();
        else if (c == u'\t')
            tab();
        else if (c == u'\f')
            newPage();
    }
    if (runStart < text.size())
        drawRun(text.mid(runStart));
}

void TextOutput::drawRun(QStringView run)
{
    QPainter& canvas = printer_.Canvas();
    while (!run.isEmpty()) {
        const QFontMetrics fm = canvas.fontMetrics();
        qsizetype n = fitting(fm, run, printer_.PageWidth() - x_);
        if (n == 0 && x_ > 0) {
            newLine();
            continue;
        }
        if (n == 0)
            n = 1;  // wider than the whole line: alone on it
        const QString piece = run.left(n).toString();
        canvas.drawText(QPoint(x_, y_ + fm.ascent()), piece);
        x_ += fm.horizontalAdvance(piece);
        drawnHeight_ = std::max(drawnHeight_, fm.height());
        run = run.mid(n);  // what is left starts the next line: nothing of it fits here
    }
}

void TextOutput::tab()
{
    const int step = 8 * printer_.Canvas().fontMetrics().averageCharWidth();
    int next = x_ + 2;
    if (step > 0)
        next = (next + step - 1) / step * step;
    if (next > printer_.PageWidth())
        newLine();
    else
        x_ = next;
}

void TextOutput::newLine()
{
    const bool drawn = drawnHeight_ > 0;
    const int height = drawn ? drawnHeight_ + 2 : printer_.Canvas().fontMetrics().height();
    x_ = 0;
    y_ += height;
    drawnHeight_ = 0;
    if (y_ > printer_.PageHeight() - (drawn ? 2 * height : 0))
        newPage();
}

void TextOutput::newPage()
{
    x_ = y_ = drawnHeight_ = 0;
    printer_.NewPage();
}

}  // namespace print
