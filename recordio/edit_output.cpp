// The text of real, integer and character values under list-directed output and the F, I, A edits.
#include "edit_output.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "io_error.h"
#include "platform.h"

namespace recordio {

namespace {

// The one rule of every numeric field too narrow for its text (the sign included): asterisks
// fill it. A field is a few columns, so it is filled by hand.
bool filled_with_asterisks(char* field, std::size_t w, std::size_t length) {
    if (length <= w) return false;
    for (std::size_t i = 0; i < w; ++i) field[i] = '*';
    return true;
}

// A short field is blanked in one block (the record keeps room past its end for it).
void blanks(char* field, std::size_t w) {
    static constexpr char block[RecordOutput::slack + 1] = "                ";
    if (w <= RecordOutput::slack) {
        std::memcpy(field, block, RecordOutput::slack);
    } else {
        std::memset(field, ' ', w);
    }
}

// Right-justifies the sign and text in the w columns of the field.
void fit(char* field, std::size_t w, bool negative, std::string_view text) {
    const std::size_t length = text.size() + (negative ? 1 : 0);
    if (filled_with_asterisks(field, w, length)) return;
    const std::size_t blank = w - length;
    for (std::size_t i = 0; i < blank; ++i) field[i] = ' ';
    if (negative) field[blank] = '-';
    for (std::size_t i = 0; i < text.size(); ++i) field[w - text.size() + i] = text[i];
}

// "%.9G" writes the exponent with at least as many digits as the platform's printf.
char* widen_exponent(char* exponent, char* end) {
    char* digits = exponent + 2;  // after "E+" or "E-"
    const auto have = static_cast<int>(end - digits);
    const int want = platform::exponent_digits();
    if (have >= want) return end;
    const auto shift = static_cast<std::size_t>(want - have);
    std::memmove(digits + shift, digits, static_cast<std::size_t>(have));
    std::memset(digits, '0', shift);
    return end + shift;
}

constexpr std::uint64_t powers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// |v| * 10^d rounded as to_chars rounds it (the exact value to nearest, ties to even), for d up
// to 9 and |v| below 2^32: the float's 24-bit significand times 10^d is exact in 64 bits, and a
// shift and its remainder decide the rounding. False for anything else.
bool fixed_short(float magnitude, int d, std::uint64_t& q) {
    if (d > 9 || !(magnitude < 4294967296.0f)) return false;
    const auto bits = std::bit_cast<std::uint32_t>(magnitude);
    const auto biased = static_cast<int>(bits >> 23);  // |v| = m * 2^-shift
    const std::uint64_t m = biased == 0 ? bits : (bits & 0x7fffffu) | 0x800000u;
    const int shift = biased == 0 ? 149 : 150 - biased;
    const std::uint64_t scaled = m * powers[d];  // below 2^54
    q = 0;  // 0 when shift >= 64: below 2^-10
    if (shift <= 0) {
        q = scaled << -shift;  // at most 8 places: |v| < 2^32
    } else if (shift < 64) {
        q = scaled >> shift;
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1), half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    }
    return true;
}

// The F field of q / 10^d written in place, by the rules of edit_f below: the text has a digit
// other than zero exactly when q does.
void fixed_field(char* field, std::size_t w, bool minus, std::uint64_t q, int d) {
    const auto whole = static_cast<std::uint32_t>(q / powers[d]);
    std::uint64_t fraction = q % powers[d];
    const bool negative = minus && q != 0;
    std::size_t lead = decimal_digits(whole);
    std::size_t length = lead + 1 + static_cast<std::size_t>(d) + (negative ? 1 : 0);
    if (whole == 0 && length == w + 1) {
        lead = 0;
        --length;
    }
    if (filled_with_asterisks(field, w, length)) return;
    blanks(field, w);
    char* p = field + w;
    for (int k = d; k > 0; --k, fraction /= 10) *--p = static_cast<char>('0' + fraction % 10);
    *--p = '.';
    if (lead > 0) p = digits_before(p, whole);
    if (negative) p[-1] = '-';
}

}  // namespace

std::size_t list_real_text(float value, char* out) {
    const double v = value;
    char* p = out;
    *p++ = ' ';
    *p++ = (std::signbit(v) && v != 0.0 && !std::isnan(v)) ? '-' : ' ';
    if (v == 0.0) {
        *p++ = '0';
        *p++ = '.';
        return static_cast<std::size_t>(p - out);
    }
    if (!std::isfinite(v)) {
        const std::string_view word = std::isnan(v) ? "NAN" : "INF";
        std::memcpy(p, word.data(), word.size());
        return static_cast<std::size_t>(p - out) + word.size();
    }
    char* const digits = p;
    p = std::to_chars(p, out + list_real_capacity, std::fabs(v), std::chars_format::general, 9).ptr;
    char* exponent = nullptr;
    bool point = false;
    for (char* q = digits; q != p; ++q) {
        if (*q == 'e') {
            *q = 'E';
            exponent = q;
        } else if (*q == '.') {
            point = true;
        }
    }
    if (exponent != nullptr) p = widen_exponent(exponent, p);
    if (!point) {
        if (exponent == nullptr) {
            *p++ = '.';
        } else {
            std::memmove(exponent + 1, exponent, static_cast<std::size_t>(p - exponent));
            *exponent = '.';
            ++p;
        }
    }
    return static_cast<std::size_t>(p - out);
}

void edit_f(char* field, std::size_t w, float value, int digits) {
    const double v = value;
    if (!std::isfinite(v)) {
        // As "%#.*f" writes them: "inf", "nan", with the sign as stored.
        fit(field, w, std::signbit(v), std::isnan(v) ? "nan" : "inf");
        return;
    }
    if (std::uint64_t q = 0; fixed_short(std::fabs(value), digits, q)) return fixed_field(field, w, std::signbit(v), q, digits);
    // A float has at most 39 digits before the point; the field's own digits come after it.
    const auto d = static_cast<std::size_t>(digits);
    char small[64];
    std::string large;
    char* buf = small;
    std::size_t capacity = sizeof small;
    if (d + 48 > capacity) {
        large.resize(d + 48);
        buf = large.data();
        capacity = large.size();
    }
    char* end = std::to_chars(buf, buf + capacity, std::fabs(v), std::chars_format::fixed, digits).ptr;
    if (digits == 0) *end++ = '.';  // the '#' flag: a point even without decimals
    std::string_view text(buf, static_cast<std::size_t>(end - buf));
    const bool negative = std::signbit(v) && text.find_first_of("123456789") != std::string_view::npos;
    // The zero before the point goes when the field is exactly one column too narrow for it.
    if (text.size() + (negative ? 1 : 0) == w + 1 && text.size() >= 2 && text[0] == '0' && text[1] == '.') {
        text.remove_prefix(1);
    }
    fit(field, w, negative, text);
}

void edit_i(char* field, std::size_t w, std::int32_t value) {
    // As fit() does, with the digits written in place from the right.
    const bool negative = value < 0;
    const std::uint32_t m = negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    if (filled_with_asterisks(field, w, decimal_digits(m) + (negative ? 1 : 0))) return;
    blanks(field, w);
    char* first = digits_before(field + w, m);
    if (negative) first[-1] = '-';
}

void edit_a(char* field, std::size_t w, std::string_view item) {
    if (item.size() >= w) {
        for (std::size_t i = 0; i < w; ++i) field[i] = item[i];
        return;
    }
    const std::size_t blanks = w - item.size();
    for (std::size_t i = 0; i < blanks; ++i) field[i] = ' ';
    for (std::size_t i = 0; i < item.size(); ++i) field[blanks + i] = item[i];
}

}  // namespace recordio
