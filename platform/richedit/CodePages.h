#pragma once
// Decoding the bytes of an RTF run in the code page of its font or document. Windows-1252 goes
// through our own table (byte-exact); every other page through glibc's iconv.
#include <QByteArray>
#include <QString>

#include <unordered_map>

namespace richedit::detail {

inline constexpr int kUtf8CodePage = 65001;
// Symbol fonts whose bytes stand for known characters: Symbol (Windows' own number for symbol
// fonts) and Wingdings (a number of ours).
inline constexpr int kSymbolCodePage = 42;
inline constexpr int kWingdingsCodePage = 43;

inline bool isSymbolCodePage(int codePage)
{
    return codePage == kSymbolCodePage || codePage == kWingdingsCodePage;
}

// The page of a symbol font (\fcharset2) by its name; 0 for a font we know no characters of.
int symbolCodePage(QStringView fontName);
// The character a byte of a symbol page stands for; bytes without one stay apart in the private
// use area, at U+F000 plus the byte, where Windows puts a symbol font's bytes too.
char32_t symbolChar(int codePage, unsigned char byte);
// The byte that reads back as the character in a symbol page, or -1.
int symbolByte(int codePage, char32_t c);

// The character set that a font's name gives when its table entry names none: "Arial CE",
// "Arial Cyr", "Arial Greek", "Arial Tur", "Arial Baltic". -1 for other names.
int charsetOfFontName(QStringView name);

// In a double-byte page, a lead byte takes the next byte as its trail, whatever it is.
bool isLeadByte(int codePage, unsigned char b);

// The code page that a font's \fcharsetN selects, or 0 where the document's page applies.
int codePageOfCharset(int charset);

// The Mac pages (10000 Roman, 10001 Japanese, ...).
inline bool isMacCodePage(int codePage)
{
    return codePage >= 10000 && codePage < 10100;
}

// The name that iconv knows the page by; pages it does not know decode as 1252.
QByteArray iconvName(int codePage);

class CodePageDecoder {
public:
    CodePageDecoder() = default;
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;
    ~CodePageDecoder();

    // Appends the characters of the bytes to out. Invalid or incomplete sequences give U+FFFD;
    // an unknown code page decodes as 1252.
    void append(QString& out, int codePage, const char* bytes, qsizetype n);

private:
    void* converter(int codePage);
    void appendMacJapanese(QString& out, void* cd, const char* bytes, qsizetype n);
    void appendIconv(QString& out, void* cd, const char* bytes, qsizetype n);
    std::unordered_map<int, void*> converters_;
};

}  // namespace richedit::detail
