#pragma once
// Internal to the text module: the code page table and the bulk widening loop shared by the
// decoder and the line-end conversion.
#include <QtGlobal>

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace text::detail {

// 0x80..0x9F; the unassigned bytes stand for themselves.
inline constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

inline constexpr std::array<char16_t, 256> kDecode = [] {
    std::array<char16_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : char16_t(b);
    return t;
}();

inline constexpr qsizetype kBlock = 16;

// Widens whole 16-byte blocks for as long as a block holds no byte of 0x80..0x9F (the only bytes
// whose character differs from their value) and, with stopAtCr, no CR. Returns the bytes done;
// the caller converts the block that stopped it.
inline qsizetype widenPlainBlocks(const unsigned char* src, qsizetype n, char16_t* dst, bool stopAtCr)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i high = _mm_set1_epi8(char(0x80));
    const __m128i span = _mm_set1_epi8(0x1F);
    const __m128i cr = _mm_set1_epi8('\r');
    for (; i + kBlock <= n; i += kBlock) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i shifted = _mm_xor_si128(v, high);
        __m128i special = _mm_cmpeq_epi8(_mm_min_epu8(shifted, span), shifted);
        if (stopAtCr)
            special = _mm_or_si128(special, _mm_cmpeq_epi8(v, cr));
        if (_mm_movemask_epi8(special))
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), _mm_unpackhi_epi8(v, zero));
    }
#else
    (void)src, (void)n, (void)dst, (void)stopAtCr;
#endif
    return i;
}

}  // namespace text::detail
