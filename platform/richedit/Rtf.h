#pragma once
// The file side of the rich-edit control: Rich Text Format in and out of a QTextDocument, and
// the plain-text fallback. Nothing here throws on bad data.
#include <QByteArray>
#include <QColor>
#include <QString>

class QTextDocument;

namespace richedit {

// The control's default character format (the window font with its colour). Text in "auto"
// colour (\cf0) takes `color`; text whose font is not declared takes `family`.
struct DefaultFormat {
    QString family;
    double pointSize = 10;
    QColor color;
    bool bold = false, italic = false, underline = false, strike = false;
};

// Parses RTF into doc, replacing its content; every run gets an explicit family, point size,
// colour, weight, italic, underline and strike-out. Hidden text becomes markers that take no
// room (see Formats.h), which the writer turns back into \v text. Returns false, leaving doc
// untouched, when the data does not start with "{\rtf" or "{\urtf" after an optional UTF-8
// byte order mark and white space (also between the brace and the word).
bool ReadRtf(const QByteArray& data, QTextDocument& doc, const DefaultFormat& def);

// Loads single-byte Windows-1252 text, replacing doc's content, every run in the default format.
// Each line end (CR LF, lone CR, lone LF) is one paragraph break; bytes from the first zero byte
// on are dropped.
void ReadPlainText(const QByteArray& data, QTextDocument& doc, const DefaultFormat& def);

// Writes the document as RTF 1 the way the Windows rich-edit control did: font table with the
// default family as \f0, colour table led by the empty auto entry, only changed properties per
// run, code page 1252 text as ASCII or \'hh, everything else as \uN? under \uc1.
QByteArray WriteRtf(const QTextDocument& doc, const DefaultFormat& def);

}  // namespace richedit
