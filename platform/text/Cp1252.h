#pragma once
// Windows-1252, the system code page of our text files. The five bytes the code page leaves
// unassigned (0x81 0x8D 0x8F 0x90 0x9D) map to the C1 controls of the same value, so every byte
// value has a character and decode followed by encode gives the bytes back unchanged.
#include <QByteArray>
#include <QString>

namespace text {

// The character of one byte.
char16_t Cp1252Char(unsigned char byte);
// The byte of one UTF-16 unit, or -1 when the code page has no such character.
int Cp1252Byte(char16_t c);
bool IsCp1252(char16_t c);

QString DecodeCp1252(const char* data, qsizetype n);
QString DecodeCp1252(const QByteArray& bytes);
// A character outside the code page becomes one '?' (a surrogate pair is one character).
QByteArray EncodeCp1252(const QString& s);

}  // namespace text
