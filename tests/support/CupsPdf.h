#pragma once
// Reading a spooled PDF back with poppler's tools (pdftotext, pdffonts, pdfinfo, pdftoppm).
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// pdftotext -layout: the text of each page, in order; trailing blank lines dropped.
QStringList PdfPageTexts(const QString& pdf);

struct PdfWord {
    int page = 0;  // from 1
    QString text;
    QRectF box;  // points, origin at the page's top-left
};
// pdftotext -bbox: every word with its place.
QList<PdfWord> PdfWords(const QString& pdf);

// pdffonts: the embedded fonts' names, subset prefixes removed.
QStringList PdfFonts(const QString& pdf);

// pdfinfo: number of pages, and a page's size in points (0 x 0 when unknown).
int PdfPageCount(const QString& pdf);
QSizeF PdfPageSize(const QString& pdf, int page);

// pdftoppm: one page rendered at the given resolution.
QImage PdfPageImage(const QString& pdf, int page, int dpi);
