#pragma once
// The generated word-processor document that the RTF benchmarks read.
#include <QByteArray>

#include <cstdint>
#include <iterator>

// Paragraphs of words in changing formats, as a word processor writes them. `changeEvery` and
// `groupEvery` are the mean number of words between a property change and a braced span.
inline QByteArray makeRtf(qsizetype size, std::uint32_t changeEvery = 12, std::uint32_t groupEvery = 40)
{
    static const char* const words[] = {"lorem",      "ipsum",     "dolor",     "sit",    "amet",    "consectetur",
                                        "adipiscing", "elit",      "sed",       "do",     "eiusmod", "tempor",
                                        "caf\\'e9",   "na\\'efve", "\\u12354?", "\\{x\\}"};
    static const char* const styles[] = {"\\b ",   "\\b0 ",  "\\i ",  "\\i0 ", "\\ul ",   "\\ulnone ", "\\cf1 ",
                                         "\\cf2 ", "\\cf0 ", "\\f1 ", "\\f0 ", "\\fs24 ", "\\fs20 "};
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
                     "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    out.reserve(size + 1024);
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    while (out.size() < size) {
        if (next(4) == 0)
            out += next(2) ? "\\pard\\qc " : "\\pard\\li720\\fi-360 ";
        const int count = 8 + int(next(24));
        for (int w = 0; w < count; ++w) {
            if (next(changeEvery) == 0)
                out += styles[next(std::size(styles))];
            if (next(groupEvery) == 0) {
                out += "{\\b ";
                out += words[next(std::size(words))];
                out += '}';
            } else {
                out += words[next(std::size(words))];
            }
            out += next(16) == 0 ? "\\tab " : " ";
        }
        out += next(10) == 0 ? "\\line " : "\\par\r\n";
    }
    out += '}';
    return out;
}
