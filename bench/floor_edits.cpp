// F, I and list-directed item text for the floors, written with std::to_chars.
#include "floor_edits.h"

#include <charconv>
#include <cstdio>

namespace bench {

void append_f(std::string& out, float value, int width, int decimals) {
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value),
                                      std::chars_format::fixed, decimals);
    std::string_view text(buf, static_cast<std::size_t>(result.ptr - buf));
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string_view::npos) {
        text.remove_prefix(1);
    }
    const auto w = static_cast<std::size_t>(width);
    const bool negative = text.front() == '-';
    const std::size_t sign = negative ? 1 : 0;
    if (text.size() == w + 1 && text.substr(sign, 2) == "0.") {
        if (negative) out += '-';
        out.append(text.substr(sign + 1));
        return;
    }
    if (text.size() > w) {
        out.append(w, '*');
        return;
    }
    out.append(w - text.size(), ' ');
    out.append(text);
}

void append_i(std::string& out, std::int32_t value, int width) {
    char buf[16];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    const auto length = static_cast<std::size_t>(result.ptr - buf);
    const auto w = static_cast<std::size_t>(width);
    if (length > w) {
        out.append(w, '*');
        return;
    }
    out.append(w - length, ' ');
    out.append(buf, length);
}

void ListRecord::before_item(std::size_t length, bool own_blank) {
    if (line_ > 0 && line_ + length >= 80) {
        out_ += '\n';
        line_ = 0;
    }
    if (line_ == 0 && !own_blank) {
        out_ += ' ';
        line_ = 1;
    }
}

void ListRecord::integer(std::int32_t value) {
    char buf[16];
    buf[0] = ' ';
    const auto result = std::to_chars(buf + 1, buf + sizeof buf, value);
    const auto length = static_cast<std::size_t>(result.ptr - buf);
    before_item(length - 1 - (value < 0 ? 1 : 0), true);
    out_.append(buf, length);
    line_ += length;
}

void ListRecord::real(float value) {
    char magnitude[40];
    const int n = std::snprintf(magnitude, sizeof magnitude, "%.9G", static_cast<double>(value < 0 ? -value : value));
    std::string text = value < 0 ? " -" : "  ";
    const std::string_view m(magnitude, static_cast<std::size_t>(n));
    const std::size_t e = m.find('E');
    if (m.find('.') != std::string_view::npos) {
        text += m;
    } else if (e == std::string_view::npos) {
        text += m;
        text += '.';
    } else {
        text += m.substr(0, e);
        text += '.';
        text += m.substr(e);
    }
    before_item(text.size(), true);
    out_ += text;
    line_ += text.size();
}

void ListRecord::text(std::string_view characters) {
    before_item(characters.size(), false);
    out_ += characters;
    line_ += characters.size();
}

void ListRecord::end() {
    out_ += '\n';
    line_ = 0;
}

}  // namespace bench
