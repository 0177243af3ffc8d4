#pragma once
// Bounds a page's structure before Qt lays it out. Qt's HTML import costs each element a walk
// over its ancestors, its table layout lays every cell out again at each level of nesting (the
// time doubles per level), and its line breaking goes over a run without a break opportunity
// again for every line. One linear pass keeps all three bounded; a page within the bounds is
// passed on unchanged.
#include <QString>

namespace web {

// Elements within elements; deeper tags are dropped, their text kept.
inline constexpr int MaxNesting = 32;
// Tables within tables; deeper tables are flattened into their text.
inline constexpr int MaxTableNesting = 4;
// Elements in all, an element inside n tables counting 4^n; past it tags are dropped, the text kept.
inline constexpr int MaxElementWeight = 20000;
// A run of characters without a blank gets a zero-width break opportunity after every
// RunBreakChars, and is cut after MaxRunChars.
inline constexpr int RunBreakChars = 1024;
inline constexpr int MaxRunChars = 4096;

QString BoundedHtml(const QString& html);
// The same bound on runs, for a page shown as plain text.
QString BoundedText(const QString& text);

}  // namespace web
