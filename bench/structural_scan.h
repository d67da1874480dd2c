// The SIMD floor's scan: where every value starts, found 64 bytes at a time, and a SWAR
// conversion of each short value.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bench {

// The separators of the benchmark's samples (blank, tab, comma, CR, LF) among 64 bytes, one
// bit a byte.
inline std::uint64_t separator_mask(const char* block) {
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    for (int k = 0; k < 4; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * k));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(','))),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')))));
        mask |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(hits))) << (16 * k);
    }
#else
    for (int k = 0; k < 64; ++k) {
        const char c = block[k];
        if (c == ' ' || c == ',' || c == '\n' || c == '\r' || c == '\t') mask |= std::uint64_t{1} << k;
    }
#endif
    return mask;
}

// The digits at the start of 8 bytes (first byte first): how many there are (0 to 8), and
// their value.
inline int leading_digits(const char* p, std::uint64_t& value) {
    std::uint64_t bytes;
    std::memcpy(&bytes, p, 8);
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
    const std::uint64_t d = bytes ^ 0x3030303030303030;  // a digit's byte becomes 0 to 9
    // A byte of 10 or more gets its top bit set, and carries only from such a byte onwards.
    const std::uint64_t non_digits = ((d + 0x7676767676767676) | d) & 0x8080808080808080;
    const int n = std::countr_zero(non_digits) / 8;
    if (n == 0) {
        value = 0;
        return 0;
    }
    std::uint64_t v = d << (64 - 8 * n);  // the digits at the top, zeros (leading digits) below
    v = v * 10 + (v >> 8);                // byte pairs: 10 a + b
    v = (((v & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
         (((v >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >> 32;
    value = v;
    return n;
}

// A value of the form [-]digits[.digits] with at most 7 digits on either side, ended by a
// separator, to the nearest double and then to single precision; null for any other value.
// Reads up to 17 bytes from p.
inline const char* swar_decimal(const char* p, float& value) {
    static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    static constexpr double tenths[] = {1e0, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7};
    const bool negative = *p == '-';
    p += negative ? 1 : 0;
    std::uint64_t integer = 0, fraction = 0;
    const int n = leading_digits(p, integer);
    if (n == 8) return nullptr;
    p += n;
    int k = 0;
    if (*p == '.') {
        k = leading_digits(++p, fraction);
        if (k == 8) return nullptr;
        p += k;
    }
    const char c = *p;
    if (n + k == 0 || !(c == ' ' || c == ',' || c == '\n' || c == '\r' || c == '\t')) return nullptr;
    const auto m = static_cast<double>(integer * static_cast<std::uint64_t>(powers[k]) + fraction);
    // The product with the nearest double of 10^-k is within a few units in the last place of
    // the quotient: it rounds to the same float unless it is next to a float's midpoint.
    const double product = m * tenths[k];
    const std::uint64_t low = std::bit_cast<std::uint64_t>(product) & ((std::uint64_t{1} << 29) - 1);
    const float f = static_cast<float>(low - ((std::uint64_t{1} << 28) - 8) > 16 ? product : m / powers[k]);
    value = negative ? -f : f;
    return p;
}

}  // namespace bench
