// The text of real, integer and character values under list-directed output and the F, I, A edits.
#include "edit_output.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "io_error.h"
#include "platform.h"

namespace recordio {

namespace {

// Right-justifies the sign and text in w columns, or fills them with asterisks when they do not
// fit: the one rule of every numeric field that is too narrow.
void fit(std::string& out, bool negative, std::string_view text, std::size_t w) {
    const std::size_t length = text.size() + (negative ? 1 : 0);
    if (length > w) {
        out.append(w, '*');
        return;
    }
    out.append(w - length, ' ');
    if (negative) out += '-';
    out.append(text);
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

std::size_t integer_digits(std::int64_t magnitude, char* out) {
    return static_cast<std::size_t>(std::to_chars(out, out + 24, magnitude).ptr - out);
}

void append_f(std::string& out, float value, int width, int digits) {
    const double v = value;
    const auto w = static_cast<std::size_t>(width);
    if (!std::isfinite(v)) {
        // As "%#.*f" writes them: "inf", "nan", with the sign as stored.
        fit(out, std::signbit(v), std::isnan(v) ? "nan" : "inf", w);
        return;
    }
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
    fit(out, negative, text, w);
}

void append_i(std::string& out, std::int32_t value, int width) {
    char buf[24];
    const std::size_t n = integer_digits(value < 0 ? -static_cast<std::int64_t>(value) : value, buf);
    fit(out, value < 0, std::string_view(buf, n), static_cast<std::size_t>(width));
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

void write_edit(std::string& out, const EditDescriptor& edit, const OutItem& item) {
    switch (edit.kind) {
        case Edit::F:
            if (item.kind == OutItem::Kind::real) return append_f(out, item.real, edit.width, edit.digits);
            break;
        case Edit::I:
            if (item.kind == OutItem::Kind::integer) return append_i(out, item.integer, edit.width);
            break;
        case Edit::A:
            if (item.kind == OutItem::Kind::chars) return append_a(out, item.chars, edit.width);
            break;
        default:
            break;
    }
    fail(op::fmt, message::item_mismatch);
}

}  // namespace recordio
