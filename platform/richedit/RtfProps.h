#pragma once
// What the RTF reader keeps per group and per document, shared by its parser and its document
// builder.
#include <QColor>
#include <QHash>
#include <QString>

#include <unordered_map>
#include <vector>

namespace richedit::detail {

inline constexpr int kDefaultHalfPoints = 24;
inline constexpr char16_t kReplacement = 0xFFFD;

struct CharProps {
    int font = -1;  // key in the font table; -1 is the \deff font
    int halfPoints = kDefaultHalfPoints;
    int color = 0;  // index in the colour table; 0 is auto
    bool bold = false, italic = false, underline = false, strike = false;
    bool operator==(const CharProps&) const = default;
};

struct CharPropsHash {
    std::size_t operator()(const CharProps& p) const
    {
        const int flags = int(p.bold) | int(p.italic) << 1 | int(p.underline) << 2 | int(p.strike) << 3;
        return qHashMulti(0, p.font, p.halfPoints, p.color, flags);
    }
};

struct ParaProps {
    Qt::Alignment align = Qt::AlignLeft;
    int left = 0, right = 0, first = 0;  // twips
    bool operator==(const ParaProps&) const = default;
};

struct FontEntry {
    QString name;
    int codePage = 0;  // 0: the document's
};

// The font and colour tables as read so far; `version` moves with every change.
struct RtfTables {
    std::unordered_map<int, FontEntry> fonts;
    std::vector<QColor> colors;  // entry 0 stands for auto whatever it holds
    int defaultFont = 0;
    int version = 0;
};

}  // namespace richedit::detail
