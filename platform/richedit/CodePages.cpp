#include "richedit/CodePages.h"

#include "text/Cp1252.h"

#include <cerrno>
#include <iconv.h>

namespace richedit::detail {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr const char* kUtf16 = "UTF-16LE";
#else
constexpr const char* kUtf16 = "UTF-16BE";
#endif

void appendCp1252(QString& out, const char* bytes, qsizetype n)
{
    const qsizetype old = out.size();
    out.resize(old + n);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data()) + old;
    for (qsizetype i = 0; i < n; ++i)
        dst[i] = text::Cp1252Char(static_cast<unsigned char>(bytes[i]));
}

constexpr int kMacJapanese = 10001;

// The single bytes that Mac Japanese adds to Shift-JIS, which CP932 lacks.
char16_t macJapaneseSingle(unsigned char b)
{
    switch (b) {
    case 0x80:
        return u'\\';
    case 0xA0:
        return 0x00A0;
    case 0xFD:
        return 0x00A9;
    case 0xFE:
        return 0x2122;
    case 0xFF:
        return 0x2026;
    default:
        return 0;
    }
}

constexpr bool isShiftJisLead(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}  // namespace

QByteArray iconvName(int codePage)
{
    switch (codePage) {
    case 10000:
        return "MACINTOSH";
    // Shift-JIS, Big5, Hangul and GB2312 as the Windows pages that extend them.
    case 10001:
        return "CP932";
    case 10002:
        return "CP950";
    case 10003:
        return "CP949";
    case 10008:
        return "CP936";
    case 10007:
        return "MAC-CYRILLIC";
    case 10017:
        return "MACUKRAINIAN";
    case 10029:
        return "MAC-CENTRALEUROPE";
    case 10079:
        return "MAC-IS";
    default:
        return "CP" + QByteArray::number(codePage);
    }
}

int codePageOfCharset(int charset)
{
    switch (charset) {
    // Symbol fonts go through the 1252 table too, so that their bytes are written back unchanged.
    case 0:
    case 2:
        return 1252;
    case 77:
        return 10000;
    case 78:
        return 10001;
    case 79:
        return 10003;
    case 80:
        return 10008;
    case 81:
        return 10002;
    case 83:
        return 10005;
    case 84:
        return 10004;
    case 85:
        return 10006;
    case 86:
        return 10081;
    case 87:
        return 10021;
    case 88:
        return 10029;
    case 89:
        return 10007;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return 0;
    }
}

CodePageDecoder::~CodePageDecoder()
{
    for (auto& [page, cd] : converters_)
        if (cd)
            iconv_close(static_cast<iconv_t>(cd));
}

void* CodePageDecoder::converter(int codePage)
{
    auto it = converters_.find(codePage);
    if (it != converters_.end())
        return it->second;
    iconv_t cd = iconv_open(kUtf16, iconvName(codePage).constData());
    void* handle = cd == kNoConverter ? nullptr : static_cast<void*>(cd);
    converters_.emplace(codePage, handle);
    return handle;
}

void CodePageDecoder::append(QString& out, int codePage, const char* bytes, qsizetype n)
{
    if (n <= 0)
        return;
    if (codePage == kUtf8CodePage) {
        out += QString::fromUtf8(bytes, n);
        return;
    }
    void* handle = codePage == 1252 ? nullptr : converter(codePage);
    if (!handle) {
        appendCp1252(out, bytes, n);
        return;
    }
    if (codePage == kMacJapanese)
        appendMacJapanese(out, handle, bytes, n);
    else
        appendIconv(out, handle, bytes, n);
}

void CodePageDecoder::appendMacJapanese(QString& out, void* cd, const char* bytes, qsizetype n)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (isShiftJisLead(b)) {
            ++i;
            continue;
        }
        if (const char16_t c = macJapaneseSingle(b)) {
            appendIconv(out, cd, bytes + from, i - from);
            out += QChar(c);
            from = i + 1;
        }
    }
    appendIconv(out, cd, bytes + from, n - from);
}

void CodePageDecoder::appendIconv(QString& out, void* handle, const char* bytes, qsizetype n)
{
    if (n <= 0)
        return;
    auto cd = static_cast<iconv_t>(handle);
    QString buffer(n + 16, Qt::Uninitialized);
    char* const base = reinterpret_cast<char*>(buffer.data());
    const size_t room = size_t(buffer.size()) * 2;
    char* in = const_cast<char*>(bytes);
    size_t inLeft = size_t(n);
    auto drain = [&](char* end) { out.append(QStringView(buffer.constData(), (end - base) / 2)); };
    for (;;) {
        char* o = base;
        size_t oLeft = room;
        const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        const int error = errno;
        drain(o);
        if (r != size_t(-1) || inLeft == 0)
            break;
        if (error == E2BIG)
            continue;
        out.append(QChar(QChar::ReplacementCharacter));
        if (error == EILSEQ) {
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            continue;
        }
        break;  // EINVAL: the data ends inside a character
    }
    // Stateful pages (1255, 1258) hold back a base character that a combining mark may follow.
    char* o = base;
    size_t oLeft = room;
    iconv(cd, nullptr, nullptr, &o, &oLeft);
    drain(o);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace richedit::detail
