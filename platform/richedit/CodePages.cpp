#include "richedit/CodePages.h"

#include "text/Cp1252.h"

#include <iconv.h>

#include <cerrno>

namespace richedit::detail {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr const char* kUtf16 = "UTF-16LE";
#else
constexpr const char* kUtf16 = "UTF-16BE";
#endif

QByteArray iconvName(int codePage)
{
    switch (codePage) {
    case 10000: return "MACINTOSH";
    default: return "CP" + QByteArray::number(codePage);
    }
}

void appendCp1252(QString& out, const char* bytes, qsizetype n)
{
    const qsizetype old = out.size();
    out.resize(old + n);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data()) + old;
    for (qsizetype i = 0; i < n; ++i)
        dst[i] = text::Cp1252Char(static_cast<unsigned char>(bytes[i]));
}

}  // namespace

int codePageOfCharset(int charset)
{
    switch (charset) {
    // Symbol fonts go through the 1252 table too, so that their bytes are written back unchanged.
    case 0: case 2: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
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
