// The commonest line of two values, told from masks of its first 16 bytes: no loop a byte.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "number_scanner.h"
#include "typed_decimal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace recordio {
namespace detail {

// One bit a byte of a line's first 16 bytes, for each kind of byte the common line holds.
struct LineMasks {
    unsigned digits, points, blanks, commas, crs, lfs;  // blanks: blank and tab
};

// How many bytes masked_pair() may read from the line's start.
inline constexpr std::ptrdiff_t masked_reach = 24;

// The value of the bytes at p, `length` of them (1 to 8), digits but for at most one point
// whose bit is set in `point` (bit k for p[k]): its digits as an integer, and their count after
// the point. False for two points, or for a point without a digit.
[[gnu::always_inline]] inline bool masked_value(const char* p, int length, unsigned point, std::uint64_t& digits,
                                               int& fraction_digits) {
    // The value's bytes at the top of the word, as swar::value() puts its digits.
    const std::uint64_t w = swar::load(p) << (64 - 8 * length);
    if (point == 0) {
        digits = swar::top_value(w);
        fraction_digits = 0;
        return true;
    }
    if ((point & (point - 1)) != 0 || length == 1) return false;
    const int at = std::countr_zero(point);
    // The point's byte, q, dropped: the bytes below it move up one byte, onto it.
    const int q = at + 8 - length;
    const std::uint64_t below = (std::uint64_t{1} << (8 * q)) - 1;
    digits = swar::top_value((w & (~below << 8)) | (w & below) << 8);
    fraction_digits = length - 1 - at;
    return true;
}

// The line at p when its first 16 bytes hold all of it: blanks (blank or tab), a value of one to
// eight digits and at most one point, blanks and at most one comma, a second such value,
// blanks and at most one comma, and a line end (LF or CR LF). Returns the start of the next
// line, the two values as typed in x and y; null for every other line, which the byte-by-byte
// scan then reads (or refuses) as before. Reads masked_reach bytes from p.
[[gnu::always_inline]] inline const char* masked_decimals(const char* p, const char* end, TypedDecimal& x,
                                                         TypedDecimal& y) {
#if defined(__SSE2__)
    if (end - p < masked_reach) return nullptr;
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i shifted = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const auto mask = [](__m128i hits) { return static_cast<unsigned>(_mm_movemask_epi8(hits)); };
    const LineMasks m{
        mask(_mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(9)), shifted)),
        mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'))),
        mask(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')))),
        mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(','))),
        mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))),
        mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))),
    };
    if (m.lfs == 0) return nullptr;
    const int lf = std::countr_zero(m.lfs);
    const unsigned line = (1u << lf) - 1;  // the bytes before the LF
    const unsigned last = line & ~(line >> 1);  // the byte right before the LF, if any
    const unsigned value = (m.digits | m.points) & line;
    const unsigned commas = m.commas & line;
    // Every byte a value byte, a blank, a comma, or a CR right before the LF.
    if ((value | commas | m.blanks | (m.crs & last)) != (line | m.blanks)) return nullptr;
    // The two values: each starts at a value byte after a byte of no value.
    const unsigned starts = value & ~(value << 1);
    const unsigned later = starts & (starts - 1);  // the second value's start alone, if two
    if (later == 0 || (later & (later - 1)) != 0) return nullptr;
    const int first = std::countr_zero(starts), second = std::countr_zero(later);
    const int first_length = std::countr_one(value >> first), second_length = std::countr_one(value >> second);
    if (((first_length - 9) & (second_length - 9)) >= 0) return nullptr;  // one of them longer than 8
    // No comma before the first value (a null value), at most one after each.
    const unsigned up_to_second = commas & (later - 1);
    const unsigned after = commas & ~(later - 1);
    if ((up_to_second & ((up_to_second - 1) | ((starts & (0u - starts)) - 1))) != 0 || (after & (after - 1)) != 0) {
        return nullptr;
    }
    std::uint64_t a = 0, b = 0;
    int a_fraction = 0, b_fraction = 0;
    const unsigned length_bits_a = (1u << first_length) - 1, length_bits_b = (1u << second_length) - 1;
    if (!masked_value(p + first, first_length, (m.points >> first) & length_bits_a, a, a_fraction) ||
        !masked_value(p + second, second_length, (m.points >> second) & length_bits_b, b, b_fraction)) {
        return nullptr;
    }
    x = TypedDecimal{a, a_fraction};
    y = TypedDecimal{b, b_fraction};
    return p + lf + 1;
#else
    (void)p, (void)end, (void)x, (void)y;
    return nullptr;
#endif
}

// The same, the two values as the READ converts them.
[[gnu::always_inline]] inline const char* masked_pair(const char* p, const char* end, float& x, float& y) {
    TypedDecimal a, b;
    const char* next = masked_decimals(p, end, a, b);
    if (next != nullptr) {
        x = a.to_float();
        y = b.to_float();
    }
    return next;
}

}  // namespace detail
}  // namespace recordio
