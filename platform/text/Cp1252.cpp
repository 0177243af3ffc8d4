#include "text/Cp1252.h"

#include "text/Cp1252Detail.h"

#include <algorithm>

namespace text {
namespace {

using detail::kDecode;
using detail::kHighControls;

// For U+0000..U+00FF: the byte, or -1 where 0x80..0x9F hold other characters.
constexpr std::array<short, 256> kLowEncode = [] {
    std::array<short, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = (c >= 0x80 && c < 0xA0) ? short(-1) : short(c);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] < 0x100)
            t[kHighControls[i]] = short(0x80 + i);
    return t;
}();

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}
bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

}  // namespace

char16_t Cp1252Char(unsigned char byte)
{
    return kDecode[byte];
}

int Cp1252Byte(char16_t c)
{
    if (c < 0x100)
        return kLowEncode[c];
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == c)
            return 0x80 + i;
    return -1;
}

bool IsCp1252(char16_t c)
{
    return Cp1252Byte(c) >= 0;
}

QString DecodeCp1252(const char* data, qsizetype n)
{
    QString out(n, Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    const auto* src = reinterpret_cast<const unsigned char*>(data);
    qsizetype i = 0;
    while (i < n) {
        i += detail::widenPlainBlocks(src + i, n - i, dst + i, /*stopAtCr=*/false);
        const qsizetype end = std::min(n, i + detail::kBlock);
        for (; i < end; ++i)
            dst[i] = kDecode[src[i]];
    }
    return out;
}

QString DecodeCp1252(const QByteArray& bytes)
{
    return DecodeCp1252(bytes.constData(), bytes.size());
}

QByteArray EncodeCp1252(const QString& s)
{
    const char16_t* src = reinterpret_cast<const char16_t*>(s.constData());
    const qsizetype n = s.size();
    QByteArray out(n, Qt::Uninitialized);
    char* dst = out.data();
    qsizetype j = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = src[i];
        if (c < 0x80) {
            dst[j++] = char(c);
            continue;
        }
        if (isHighSurrogate(c) && i + 1 < n && isLowSurrogate(src[i + 1]))
            ++i;
        const int b = Cp1252Byte(c);
        dst[j++] = b < 0 ? '?' : char(b);
    }
    out.truncate(j);
    return out;
}

}  // namespace text
