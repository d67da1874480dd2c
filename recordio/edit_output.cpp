// The text of real, integer and character values under list-directed output and the F, I, A edits.
#include "edit_output.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace recordio {

namespace {

// Infinities and NaNs have no digits to round; they are written as words.
std::string_view non_finite_word(double v) {
    if (std::isnan(v)) return "NaN";
    return "Inf";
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

std::size_t integer_digits(std::int64_t magnitude, char* out) {
    return static_cast<std::size_t>(std::to_chars(out, out + 24, magnitude).ptr - out);
}

void append_f(std::string& out, float value, int width, int digits) {
    const double v = value;
    const auto w = static_cast<std::size_t>(width);
    if (!std::isfinite(v)) {
        std::string word(non_finite_word(v));
        if (std::isinf(v) && v < 0) word.insert(0, 1, '-');
        if (word.size() <= w) {
            out.append(w - word.size(), ' ').append(word);
        } else {
            out.append(w, '*');
        }
        return;
    }
    char buf[128];
    char* end = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, digits).ptr;
    if (digits == 0) *end++ = '.';  // the '#' flag: a point even without decimals
    std::string_view text(buf, static_cast<std::size_t>(end - buf));
    const bool negative = std::signbit(v) && text.find_first_of("123456789") != std::string_view::npos;
    std::size_t length = text.size() + (negative ? 1 : 0);
    if (length == w + 1 && text.size() >= 2 && text[0] == '0' && text[1] == '.') {
        text.remove_prefix(1);
        --length;
    }
    if (length > w) {
        out.append(w, '*');
        return;
    }
    out.append(w - length, ' ');
    if (negative) out += '-';
    out.append(text);
}

void append_i(std::string& out, std::int32_t value, int width) {
    char buf[24];
    const std::size_t n = integer_digits(value < 0 ? -static_cast<std::int64_t>(value) : value, buf);
    const std::size_t length = n + (value < 0 ? 1 : 0);
    const auto w = static_cast<std::size_t>(width);
    if (length > w) {
        out.append(w, '*');
        return;
    }
    out.append(w - length, ' ');
    if (value < 0) out += '-';
    out.append(buf, n);
}

void append_a(std::string& out, std::string_view item, int width) {
    const auto w = static_cast<std::size_t>(width);
    if (width == 0 || item.size() == w) {
        out.append(item);
    } else if (item.size() > w) {
        out.append(item.substr(0, w));
    } else {
        out.append(w - item.size(), ' ').append(item);
    }
}

}  // namespace recordio
