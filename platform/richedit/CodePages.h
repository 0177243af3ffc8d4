#pragma once
// Decoding the bytes of an RTF run in the code page of its font or document. Windows-1252 goes
// through our own table (byte-exact); every other page through glibc's iconv.
#include <QByteArray>
#include <QString>

#include <unordered_map>

namespace richedit::detail {

inline constexpr int kUtf8CodePage = 65001;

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
