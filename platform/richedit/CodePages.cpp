#include "richedit/CodePages.h"

#include "text/Cp1252.h"

#include <QHash>
#include <QStringView>

#include <array>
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

// The characters of bytes 0x20 to 0xFF; 0 where the font has none that Unicode names.
using SymbolTable = std::array<char32_t, 224>;

constexpr SymbolTable kSymbol = {
    // 0x20
    0x0020,
    0x0021,
    0x2200,
    0x0023,
    0x2203,
    0x0025,
    0x0026,
    0x220B,
    0x0028,
    0x0029,
    0x2217,
    0x002B,
    0x002C,
    0x2212,
    0x002E,
    0x002F,
    // 0x30
    0x0030,
    0x0031,
    0x0032,
    0x0033,
    0x0034,
    0x0035,
    0x0036,
    0x0037,
    0x0038,
    0x0039,
    0x003A,
    0x003B,
    0x003C,
    0x003D,
    0x003E,
    0x003F,
    // 0x40
    0x2245,
    0x0391,
    0x0392,
    0x03A7,
    0x0394,
    0x0395,
    0x03A6,
    0x0393,
    0x0397,
    0x0399,
    0x03D1,
    0x039A,
    0x039B,
    0x039C,
    0x039D,
    0x039F,
    // 0x50
    0x03A0,
    0x0398,
    0x03A1,
    0x03A3,
    0x03A4,
    0x03A5,
    0x03C2,
    0x03A9,
    0x039E,
    0x03A8,
    0x0396,
    0x005B,
    0x2234,
    0x005D,
    0x22A5,
    0x005F,
    // 0x60
    0x203E,
    0x03B1,
    0x03B2,
    0x03C7,
    0x03B4,
    0x03B5,
    0x03C6,
    0x03B3,
    0x03B7,
    0x03B9,
    0x03D5,
    0x03BA,
    0x03BB,
    0x03BC,
    0x03BD,
    0x03BF,
    // 0x70
    0x03C0,
    0x03B8,
    0x03C1,
    0x03C3,
    0x03C4,
    0x03C5,
    0x03D6,
    0x03C9,
    0x03BE,
    0x03C8,
    0x03B6,
    0x007B,
    0x007C,
    0x007D,
    0x223C,
    0,
    // 0x80, 0x90
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    // 0xA0
    0x20AC,
    0x03D2,
    0x2032,
    0x2264,
    0x2044,
    0x221E,
    0x0192,
    0x2663,
    0x2666,
    0x2665,
    0x2660,
    0x2194,
    0x2190,
    0x2191,
    0x2192,
    0x2193,
    // 0xB0
    0x00B0,
    0x00B1,
    0x2033,
    0x2265,
    0x00D7,
    0x221D,
    0x2202,
    0x2022,
    0x00F7,
    0x2260,
    0x2261,
    0x2248,
    0x2026,
    0x23D0,
    0x23AF,
    0x21B5,
    // 0xC0
    0x2135,
    0x2111,
    0x211C,
    0x2118,
    0x2297,
    0x2295,
    0x2205,
    0x2229,
    0x222A,
    0x2283,
    0x2287,
    0x2284,
    0x2282,
    0x2286,
    0x2208,
    0x2209,
    // 0xD0
    0x2220,
    0x2207,
    0x00AE,
    0x00A9,
    0x2122,
    0x220F,
    0x221A,
    0x22C5,
    0x00AC,
    0x2227,
    0x2228,
    0x21D4,
    0x21D0,
    0x21D1,
    0x21D2,
    0x21D3,
    // 0xE0: the sans-serif marks at 0xE2 to 0xE4 are the same characters as those at 0xD2 to 0xD4
    0x25CA,
    0x2329,
    0x00AE,
    0x00A9,
    0x2122,
    0x2211,
    0x239B,
    0x239C,
    0x239D,
    0x23A1,
    0x23A2,
    0x23A3,
    0x23A7,
    0x23A8,
    0x23A9,
    0x23AA,
    // 0xF0
    0,
    0x232A,
    0x222B,
    0x2320,
    0x23AE,
    0x2321,
    0x239E,
    0x239F,
    0x23A0,
    0x23A4,
    0x23A5,
    0x23A6,
    0x23AB,
    0x23AC,
    0x23AD,
    0,
};

constexpr SymbolTable kWingdings = {
    // 0x20
    0x0020,
    0x270F,
    0x2702,
    0x2701,
    0x1F453,
    0x1F514,
    0x1F4D6,
    0x1F56F,
    0x260E,
    0x2706,
    0x2709,
    0x1F583,
    0x1F4EA,
    0x1F4EB,
    0x1F4EC,
    0x1F4ED,
    // 0x30
    0x1F4C1,
    0x1F4C2,
    0x1F4C4,
    0x1F5CF,
    0x1F5D0,
    0x1F5C4,
    0x231B,
    0x2328,
    0x1F5B0,
    0x1F5B2,
    0x1F5B3,
    0x1F5B4,
    0x1F5AB,
    0x1F5AC,
    0x2707,
    0x270D,
    // 0x40
    0x1F58E,
    0x270C,
    0x1F44C,
    0x1F44D,
    0x1F44E,
    0x261C,
    0x261E,
    0x261D,
    0x261F,
    0x270B,
    0x263A,
    0x1F610,
    0x2639,
    0x1F4A3,
    0x2620,
    0x2690,
    // 0x50
    0x1F6A9,
    0x2708,
    0x263C,
    0x1F4A7,
    0x2744,
    0x1F546,
    0x271E,
    0x1F548,
    0x2720,
    0x2721,
    0x262A,
    0x262F,
    0x0950,
    0x2638,
    0x2648,
    0x2649,
    // 0x60
    0x264A,
    0x264B,
    0x264C,
    0x264D,
    0x264E,
    0x264F,
    0x2650,
    0x2651,
    0x2652,
    0x2653,
    0x1F670,
    0x1F675,
    0x25CF,
    0x274D,
    0x25A0,
    0x25A1,
    // 0x70
    0x2B1C,
    0x2751,
    0x2752,
    0x2B27,
    0x29EB,
    0x25C6,
    0x2756,
    0x2B25,
    0x2327,
    0x2BB9,
    0x2318,
    0x2740,
    0x273F,
    0x275D,
    0x275E,
    0x25AF,
    // 0x80
    0x24EA,
    0x2460,
    0x2461,
    0x2462,
    0x2463,
    0x2464,
    0x2465,
    0x2466,
    0x2467,
    0x2468,
    0x2469,
    0x24FF,
    0x2776,
    0x2777,
    0x2778,
    0x2779,
    // 0x90
    0x277A,
    0x277B,
    0x277C,
    0x277D,
    0x277E,
    0x277F,
    0x1F662,
    0x1F660,
    0x1F661,
    0x1F663,
    0x1F65E,
    0x1F65C,
    0x1F65D,
    0x1F65F,
    0x00B7,
    0x2022,
    // 0xA0
    0x2B1D,
    0x25CB,
    0x2B55,
    0x1F788,
    0x25C9,
    0x25CE,
    0x1F53F,
    0x25AA,
    0x25FB,
    0x1F7C2,
    0x2726,
    0x2605,
    0x2736,
    0x2734,
    0x2739,
    0x2735,
    // 0xB0
    0x2BD0,
    0x2316,
    0x27E1,
    0x2311,
    0x2BD1,
    0x272A,
    0x2730,
    0x1F550,
    0x1F551,
    0x1F552,
    0x1F553,
    0x1F554,
    0x1F555,
    0x1F556,
    0x1F557,
    0x1F558,
    // 0xC0
    0x1F559,
    0x1F55A,
    0x1F55B,
    0x2BB0,
    0x2BB1,
    0x2BB2,
    0x2BB3,
    0x2BB4,
    0x2BB5,
    0x2BB6,
    0x2BB7,
    0x1F668,
    0x1F669,
    0x1F655,
    0x1F654,
    0x1F657,
    // 0xD0
    0x1F656,
    0x1F650,
    0x1F651,
    0x1F652,
    0x1F653,
    0x232B,
    0x2326,
    0x2B98,
    0x27A2,
    0x2B99,
    0x2B9B,
    0x2B88,
    0x27B2,
    0x2B89,
    0x2B8B,
    0x1F868,
    // 0xE0
    0x1F86A,
    0x1F869,
    0x1F86B,
    0x1F86C,
    0x1F86D,
    0x1F86F,
    0x1F86E,
    0x1F878,
    0x2794,
    0x1F879,
    0x1F87B,
    0x1F87C,
    0x1F87D,
    0x1F87F,
    0x1F87E,
    0x21E6,
    // 0xF0
    0x21E8,
    0x21E7,
    0x21E9,
    0x2B04,
    0x21F3,
    0x2B00,
    0x2B01,
    0x2B03,
    0x2B02,
    0x25AD,
    0x25AB,
    0x2717,
    0x2713,
    0x2612,
    0x2611,
    0,
};

// Each Wingdings character stands for one byte, so that a save gives the bytes back.
static_assert([] {
    for (std::size_t a = 0; a < kWingdings.size(); ++a)
        for (std::size_t b = a + 1; b < kWingdings.size(); ++b)
            if (kWingdings[a] != 0 && kWingdings[a] == kWingdings[b])
                return false;
    return true;
}());

constexpr char32_t kSymbolPrivateUse = 0xF000;

const SymbolTable* symbolTable(int codePage)
{
    return codePage == kSymbolCodePage ? &kSymbol : codePage == kWingdingsCodePage ? &kWingdings : nullptr;
}

void appendSymbols(QString& out, int codePage, const char* bytes, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = symbolChar(codePage, static_cast<unsigned char>(bytes[i]));
        if (QChar::requiresSurrogates(c)) {
            out += QChar(QChar::highSurrogate(c));
            out += QChar(QChar::lowSurrogate(c));
        } else {
            out += QChar(char16_t(c));
        }
    }
}

}  // namespace

int symbolCodePage(QStringView fontName)
{
    if (fontName.compare(u"Symbol", Qt::CaseInsensitive) == 0)
        return kSymbolCodePage;
    if (fontName.compare(u"Wingdings", Qt::CaseInsensitive) == 0)
        return kWingdingsCodePage;
    return 0;
}

char32_t symbolChar(int codePage, unsigned char byte)
{
    const SymbolTable* table = symbolTable(codePage);
    if (!table || byte < 0x20)
        return byte;
    const char32_t c = (*table)[byte - 0x20];
    return c ? c : kSymbolPrivateUse + byte;
}

int symbolByte(int codePage, char32_t c)
{
    const SymbolTable* table = symbolTable(codePage);
    if (!table)
        return -1;
    if (c < 0x20)
        return int(c);  // as symbolChar gives them
    if (c >= kSymbolPrivateUse + 0x20 && c <= kSymbolPrivateUse + 0xFF) {
        // only where the byte stands for no other character, or it would read back as that one
        const int b = int(c - kSymbolPrivateUse);
        return symbolChar(codePage, static_cast<unsigned char>(b)) == c ? b : -1;
    }
    static const auto inverse = [] {
        std::array<QHash<char32_t, int>, 2> maps;
        for (int page = 0; page < 2; ++page) {
            const SymbolTable& t = page == 0 ? kSymbol : kWingdings;
            for (int b = 0xFF; b >= 0x20; --b)  // downwards, so that the first byte of a character wins
                if (t[std::size_t(b - 0x20)])
                    maps[std::size_t(page)].insert(t[std::size_t(b - 0x20)], b);
        }
        return maps;
    }();
    return inverse[codePage == kSymbolCodePage ? 0 : 1].value(c, -1);
}

int charsetOfFontName(QStringView name)
{
    static constexpr struct {
        QStringView suffix;
        int charset;
    } suffixes[] = {{u" CE", 238}, {u" Cyr", 204}, {u" Greek", 161}, {u" Tur", 162}, {u" Baltic", 186}};
    const QStringView trimmed = name.trimmed();
    for (const auto& s : suffixes)
        if (trimmed.size() > s.suffix.size() && trimmed.endsWith(s.suffix, Qt::CaseInsensitive))
            return s.charset;
    return -1;
}

bool isLeadByte(int codePage, unsigned char b)
{
    switch (codePage) {
    case 932:
    case 10001:
        return isShiftJisLead(b);
    case 936:
    case 949:
    case 950:
    case 10002:
    case 10003:
    case 10008:
        return b >= 0x81 && b <= 0xFE;
    default:
        return false;
    }
}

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
    if (isSymbolCodePage(codePage)) {
        appendSymbols(out, codePage, bytes, n);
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
