// The bytes of UTF-8 checked one sequence at a time, and Windows-1252's upper half as Unicode.
#include "text_encoding.h"

#include <array>
#include <cstdint>

namespace rules {

// Finds a sequence's length from its first byte, then checks the bytes after it; validation and
// counting walk a text by that length. Bytes taken as Windows-1252 go through a code point to two
// or three UTF-8 bytes, and command line text takes that way only when it is not valid UTF-8 as a
// whole. The text here must not be empty, because its first byte is read at once.
std::size_t utf8_sequence(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (c < 0x80) return 1;
    // C0 and C1 could only begin overlong forms of ASCII, so they end at 0 like stray continuation
    // bytes.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        // F0 80 to F0 8F would be overlong, and F4 90 onwards would pass U+10FFFF.
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The size is tested first, so that no byte past the end is read.
    if (s.size() < n || b(1) < low || b(1) > high) return 0;
    for (std::size_t i = 2; i < n; ++i) {
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    }
    return n;
}

bool is_utf8(std::string_view s) {
    while (!s.empty()) {
        const std::size_t n = utf8_sequence(s);
        if (n == 0) return false;
        s.remove_prefix(n);
    }
    return true;
}

std::size_t utf8_characters(std::string_view s) {
    std::size_t count = 0;
    while (!s.empty()) {
        const std::size_t n = utf8_sequence(s);
        // An invalid byte is stepped over alone, so the loop always advances: "a", FF, "b" count
        // as 3.
        s.remove_prefix(n == 0 ? 1 : n);
        ++count;
    }
    return count;
}

std::size_t windows_1252_to_utf8(unsigned char byte, char* out) {
    // 0x80-0x9F: the letters and signs that Windows-1252 puts where ISO 8859-1 has controls.
    static constexpr std::array<std::uint16_t, 32> upper_controls{
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // A byte below 0x80 would index outside the table, so callers keep ASCII away. 0xE9 stays
    // U+00E9 and gives C3 A9; 0x80 becomes U+20AC and gives E2 82 AC.
    const std::uint32_t code = byte >= 0xA0 ? byte : upper_controls[static_cast<std::size_t>(byte - 0x80)];
    if (code < 0x800) {
        out[0] = static_cast<char>(0xC0 | (code >> 6));
        out[1] = static_cast<char>(0x80 | (code & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (code >> 12));
    out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (code & 0x3F));
    return 3;
}

std::string windows_1252_text(std::string_view text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8.push_back(c);
            continue;
        }
        char encoded[3];
        utf8.append(encoded, windows_1252_to_utf8(byte, encoded));
    }
    return utf8;
}

std::string command_line_text(std::string_view text) {
    return is_utf8(text) ? std::string(text) : windows_1252_text(text);
}

}  // namespace rules
