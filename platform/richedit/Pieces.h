#pragma once
// Long paragraphs held as pieces: blocks of the document joined by a block separator that the
// text does not have (see kJoinProperty in Formats.h).
#include <QString>

#include <vector>

class QTextBlock;
class QTextDocument;

namespace richedit {

// Whether the separator before `block` is a join, so that block continues the paragraph before it.
bool IsJoined(const QTextBlock& block);

// Cuts each block numbered `first` to `last` that is longer than text::LongBlockAbove into pieces,
// and drops the joins beside an empty piece. Changes go into the edit block before, so that an
// undo takes them with the edit that made them.
void KeepPiecesShort(QTextDocument& doc, int first, int last);

// `text` holds the document's characters from position `from` on, one for each position, as
// toRawText() and toPlainText() give them; returns it without the joins.
QString WithoutJoins(const QTextDocument& doc, QString text, int from = 0);

// The positions of the joins' separators between the positions `from` and `to`, in order.
std::vector<int> Joins(const QTextDocument& doc, int from, int to);

}  // namespace richedit
