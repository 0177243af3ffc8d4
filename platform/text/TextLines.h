#pragma once
// Line ends of single-byte text files. A file's lines are separated by CR LF, a lone CR or a
// lone LF (LF followed by CR is two line ends); only the bytes before the first zero byte count.
// An area holds the lines as paragraphs; its text is the lines joined with CR LF.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace text {

// The most characters an area's text may hold, counted with CR LF between lines.
inline constexpr qsizetype MemoCapacity = qsizetype(256) * 1024 * 1024;

// A text of more lines than this is held GroupedLines lines to one of the editor's blocks,
// parted inside it by U+2028: Qt's document spends far more per block than per character.
inline constexpr qsizetype GroupLinesAbove = 65536;
inline constexpr int GroupedLines = 32;

// A paragraph longer than LongBlockAbove characters is held as several of the editor's blocks, each
// cut to at most PieceLength, joined so that the text has no line end there: Qt lays out a block
// whole, and a run without blanks in time that grows with the square of its length.
inline constexpr qsizetype PieceLength = 2048;
inline constexpr qsizetype LongBlockAbove = 2 * PieceLength;

// Where the piece of s[from, n) that starts at `from` ends: after the last blank among its last
// PieceLength / 2 characters, else after PieceLength characters, never inside a surrogate pair.
qsizetype PieceEnd(QStringView s, qsizetype from);

// How many line-end bytes a text holds: every CR, every LF, and the CR LF pairs among them.
struct LineEnds {
    qsizetype cr = 0, lf = 0, crlf = 0;
};
LineEnds CountLineEnds(const char* s, qsizetype n);

// The file's text decoded, with '\n' between lines, for QPlainTextEdit::setPlainText.
// Throws Exception(SysText::MemoTooLarge) when the text exceeds MemoCapacity.
QString AdjustLineBreaksToParagraphs(const QByteArray& bytes);

// The file's lines; a text ending in a line end ends with an empty line; an empty text has no
// lines. Same capacity rule.
QStringList SplitTextLines(const QByteArray& bytes);

// The bytes to save from an area's text: every '\n', CR LF, lone CR, U+2028 and U+2029 becomes
// CR LF, nothing is added after the last line, characters outside the code page become '?'.
QByteArray JoinLinesCrLf(const QString& plainText);
// The lines joined with CR LF, nothing after the last one.
QByteArray JoinLinesCrLf(const QStringList& lines);

}  // namespace text
