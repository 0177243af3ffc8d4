#include "text/TextLines.h"

#include "system/SysUtils.h"
#include "text/Cp1252.h"
#include "text/Cp1252Detail.h"

#include <algorithm>
#include <cstring>

namespace text {
namespace {

[[noreturn]] void throwTooLarge()
{
    throw Exception(QString::fromLatin1(SysText::MemoTooLarge));
}

bool isBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

}  // namespace

qsizetype PieceEnd(QStringView s, qsizetype from)
{
    const qsizetype end = std::min(s.size(), from + PieceLength);
    if (end == s.size())
        return end;
    for (qsizetype k = end; k > end - PieceLength / 2; --k)
        if (s[k - 1] == u' ' || s[k - 1] == u'\t')
            return k;
    return s[end].isLowSurrogate() && s[end - 1].isHighSurrogate() ? end - 1 : end;
}

LineEnds CountLineEnds(const char* s, qsizetype n)
{
    LineEnds ends;
    for (const char* p = s; (p = static_cast<const char*>(std::memchr(p, '\r', size_t(s + n - p)))); ++p) {
        ++ends.cr;
        ends.crlf += p + 1 < s + n && p[1] == '\n';
    }
    for (const char* p = s; (p = static_cast<const char*>(std::memchr(p, '\n', size_t(s + n - p)))); ++p)
        ++ends.lf;
    return ends;
}

QString AdjustLineBreaksToParagraphs(const QByteArray& bytes)
{
    qsizetype n = bytes.size();
    if (const void* zero = std::memchr(bytes.constData(), 0, size_t(n)))
        n = static_cast<const char*>(zero) - bytes.constData();
    // Every byte is at least one character of the area's text, and each line end there is CR LF.
    if (n > MemoCapacity)
        throwTooLarge();
    const LineEnds ends = CountLineEnds(bytes.constData(), n);
    if (n + ends.cr + ends.lf - 2 * ends.crlf > MemoCapacity)
        throwTooLarge();

    const auto* src = reinterpret_cast<const unsigned char*>(bytes.constData());
    QString out(n - ends.crlf, Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    qsizetype i = 0, j = 0;
    while (i < n) {
        const qsizetype done = detail::widenPlainBlocks(src + i, n - i, dst + j, /*stopAtCr=*/true);
        i += done;
        j += done;
        // One block the slow way; a CR LF pair may reach one byte past it.
        const qsizetype end = std::min(n, i + detail::kBlock);
        while (i < end) {
            const unsigned char b = src[i++];
            if (b == '\r') {
                dst[j++] = u'\n';
                if (i < n && src[i] == '\n')
                    ++i;
            } else {
                dst[j++] = detail::kDecode[b];
            }
        }
    }
    Q_ASSERT(j == out.size());
    return out;
}

QStringList SplitTextLines(const QByteArray& bytes)
{
    const QString text = AdjustLineBreaksToParagraphs(bytes);
    if (text.isEmpty())
        return {};
    return text.split(u'\n');
}

QByteArray JoinLinesCrLf(const QString& plainText)
{
    const char16_t* src = reinterpret_cast<const char16_t*>(plainText.constData());
    const qsizetype n = plainText.size();
    const qsizetype breaks = std::count_if(src, src + n, isBreak);
    QByteArray out(n + breaks, Qt::Uninitialized);
    char* dst = out.data();
    qsizetype j = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = src[i];
        if (c < 0x80 && c != u'\n' && c != u'\r') {
            dst[j++] = char(c);
        } else if (isBreak(c)) {
            if (c == u'\r' && i + 1 < n && src[i + 1] == u'\n')
                ++i;
            dst[j++] = '\r';
            dst[j++] = '\n';
        } else {
            const int len = (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(src[i + 1])) ? 2 : 1;
            const int b = len == 1 ? Cp1252Byte(c) : -1;
            dst[j++] = b < 0 ? '?' : char(b);
            i += len - 1;
        }
    }
    out.truncate(j);
    return out;
}

QByteArray JoinLinesCrLf(const QStringList& lines)
{
    QByteArray out;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        if (k > 0)
            out += "\r\n";
        out += EncodeCp1252(lines[k]);
    }
    return out;
}

}  // namespace text
