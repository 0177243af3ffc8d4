#pragma once
// The document side of the RTF reader: gathers text into runs of one format, joins surrogate
// pairs, decodes non-1252 bytes, gives each character the properties of its script, keeps
// hidden text out of sight, and makes the blocks, through one QTextCursor.
#include "richedit/CodePages.h"
#include "richedit/Rtf.h"
#include "richedit/RtfProps.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVariantList>

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

class QTextDocument;

namespace richedit::detail {

// The text of the run being gathered; grows, never shrinks, between runs.
class RunText {
public:
    bool empty() const { return size_ == 0; }
    qsizetype size() const { return size_; }
    void clear() { size_ = 0; }
    // Room for n more units at the end; commit() says how many were written.
    char16_t* extend(qsizetype n);
    void commit(qsizetype n) { size_ += n; }
    void append(const char16_t* units, qsizetype n);
    void appendKept(QStringView s);  // without the characters the document must not get
    QString view() const;            // valid until the next change

private:
    std::vector<char16_t> units_;
    qsizetype size_ = 0;
};

class DocumentBuilder {
public:
    // Empties the document; it stays in one edit block, without undo, until finish(). Text
    // takes the properties that `chr` and `para` hold at the time: the parser's current ones.
    // `group`: paragraphs of one format share blocks, as a long text needs.
    DocumentBuilder(QTextDocument& doc, const DefaultFormat& def, const RtfTables& tables, const CharProps& chr,
                    const ParaProps& para, bool group = false);

    void bytes(const char* s, qsizetype n, int codePage);
    void unit(char16_t u);
    void paragraphEnd();
    // A footnote's text goes into a marker of its own, placed where the note ends; its
    // paragraph ends stay in the note.
    void beginNote();
    void endNote();
    bool inNote() const { return note_; }
    // A note's number, in the text where it marks the note's place, in the note where the note shows it.
    void footnoteMark(QStringView digits);
    void finish();
    // Puts the text gathered so far into the document in the formats of the tables as they are.
    void flushText();

private:
    void beginText();
    void appendUnits(const char16_t* units, qsizetype n);
    void appendStyled(const RunStyle& style, const char16_t* units, qsizetype n);
    void settleSurrogate();
    void flushBytes();
    void flushRun();
    void flushHidden();
    void ensureBlock();
    void settleBlock(const ParaProps& para);
    void commitParagraph();
    void insertRun(const QTextCharFormat& format);
    RunStyle shownStyle() const;
    const QTextCharFormat& charFormat(const RunStyle& p);
    const QTextBlockFormat& blockFormat(const ParaProps& p);

    QTextDocument& doc_;
    const DefaultFormat& def_;
    const RtfTables& tables_;
    const CharProps& chr_;
    const ParaProps& para_;
    QTextCursor cursor_;
    bool undo_;
    CodePageDecoder decoder_;

    std::unordered_map<RunStyle, QTextCharFormat, RunStyleHash> formats_;
    int formatsVersion_ = -1;
    QTextBlockFormat blockFormat_;
    ParaProps blockFormatProps_;
    bool blockFormatValid_ = false;

    // The styles of the text being gathered, by script, as the properties of its time give them.
    CharProps stylesProps_;
    bool stylesValid_ = false;
    std::array<RunStyle, 3> styles_;
    Script hint_ = Script::Latin;
    bool uniform_ = true;

    RunStyle runStyle_;
    RunText run_;
    QString hiddenText_;  // hidden runs not yet placed, and their formats
    QVariantList hiddenRuns_;
    QTextCharFormat hiddenFormat_;
    bool note_ = false;
    bool noteMarkRun_ = false;
    QString noteText_;
    QVariantList noteRuns_;
    QTextCharFormat noteFormat_;
    QString decoded_;
    std::string pending_;  // bytes of a non-1252 page, decoded together so double-byte pairs join
    int pendingCodePage_ = 1252;
    char16_t highSurrogate_ = 0;

    bool pendingParagraph_ = false;
    bool blockSet_ = false;
    ParaProps pendingPara_, lastPara_, blockPara_;

    const bool group_;
    int groupedEnds_ = 0;  // paragraph ends inside the current block
    int lastEnd_ = 0;      // where the last of them is
};

}  // namespace richedit::detail
