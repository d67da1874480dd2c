// F, I and list-directed item text for the floors, written with std::to_chars.
#include "floor_edits.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace bench {

namespace {

std::size_t digits(std::uint32_t v) {
    std::size_t n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

// Takes a single room() request, so the text may be no longer than most_at_once; NewFile::write is
// the one that splits.
void put(NewFile& out, std::string_view text) {
    char* p = out.room(text.size());
    std::memcpy(p, text.data(), text.size());
    out.done(p + text.size());
}

}  // namespace

// The buffer holds the widest float: 39 digits, a sign and a point leave space for 23 decimals.
void append_f(NewFile& out, float value, int width, int decimals) {
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value),
                                      std::chars_format::fixed, decimals);
    std::string_view text(buf, static_cast<std::size_t>(result.ptr - buf));
    // A value that rounds to zero keeps its minus sign in to_chars: -0.001 with 2 decimals comes
    // as "-0.00" and goes on as "0.00".
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string_view::npos) {
        text.remove_prefix(1);
    }
    const auto w = static_cast<std::size_t>(width);
    char* p = out.room(w);
    const bool negative = text.front() == '-';
    const std::size_t sign = negative ? 1 : 0;
    // With F6.4, -0.5 is "-0.5000", one character too many, and becomes "-.5000"; 10.0 is as long
    // but has no zero to drop, so it ends as asterisks.
    if (text.size() == w + 1 && text.substr(sign, 2) == "0.") {
        if (negative) *p++ = '-';
        const std::string_view rest = text.substr(sign + 1);
        std::memcpy(p, rest.data(), rest.size());
        out.done(p + rest.size());
        return;
    }
    if (text.size() > w) {
        std::memset(p, '*', w);
    } else {
        std::memset(p, ' ', w - text.size());
        std::memcpy(p + (w - text.size()), text.data(), text.size());
    }
    out.done(p + w);
}

void append_i(NewFile& out, std::int32_t value, int width) {
    const auto w = static_cast<std::size_t>(width);
    // The digits are formatted in place, at most 11 characters with the sign, so width must not
    // exceed the 16 reserved.
    char* p = out.room(16);
    char* after = std::to_chars(p, p + 16, value).ptr;
    const auto length = static_cast<std::size_t>(after - p);
    if (length > w) {
        std::memset(p, '*', w);
    } else {
        // Source and target can overlap, and the blanks must come after the move or they would
        // overwrite digits.
        std::memmove(p + (w - length), p, length);
        std::memset(p, ' ', w - length);
    }
    out.done(p + w);
}

// Does not call done() itself: the caller must pass a pointer beyond the one returned, or at least
// that one, for the line end and blank to be kept.
char* ListRecord::before_item(std::size_t length, bool own_blank, std::size_t room) {
    char* p = out_.room(room + 2);
    // At column 76 an item of length 4 moves to a new line and one of length 3 stays; an item too
    // long for any line is not preceded by an empty one.
    if (line_ > 0 && line_ + length >= 80) {
        *p++ = '\n';
        line_ = 0;
    }
    if (line_ == 0 && !own_blank) {
        *p++ = ' ';
        line_ = 1;
    }
    return p;
}

void ListRecord::integer(std::int32_t value) {
    // Negating in unsigned arithmetic keeps the lowest int32 value from overflowing.
    const auto magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    char* p = before_item(digits(magnitude), true, 13);
    char* first = p;
    *p++ = ' ';
    p = std::to_chars(p, p + 12, value).ptr;
    // The blank and sign do count here: -42 is tested as 2 columns but advances the line by 4.
    line_ += static_cast<std::size_t>(p - first);
    out_.done(p);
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
        // A whole magnitude gets its point at the end, "14" to "14."; below, it goes before the
        // exponent, "1E+10" to "1.E+10".
        text += m;
        text += '.';
    } else {
        text += m.substr(0, e);
        text += '.';
        text += m.substr(e);
    }
    // Commits a possible line end first, since put() asks for room again and could drain the
    // buffer.
    out_.done(before_item(text.size(), true, 0));
    put(out_, text);
    line_ += text.size();
}

void ListRecord::text(std::string_view characters) {
    char* p = before_item(characters.size(), false, characters.size());
    std::memcpy(p, characters.data(), characters.size());
    line_ += characters.size();
    out_.done(p + characters.size());
}

void ListRecord::end() {
    char* p = out_.room(1);
    *p = '\n';
    out_.done(p + 1);
    line_ = 0;
}

}  // namespace bench
