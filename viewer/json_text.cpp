// Writes JSON strings and numbers, and HTML text, the same on every platform (std::to_chars).
#include "json_text.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

namespace viewer {

namespace {

constexpr std::string_view replacement_character = "\xef\xbf\xbd";  // U+FFFD in UTF-8

// The length of the UTF-8 sequence at the start of `text`, 0 when it starts with none: a
// stray continuation byte, an overlong form, a surrogate, a code point past U+10FFFF, a cut
// sequence.
std::size_t utf8_sequence_length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;   // below: an overlong form
        if (lead == 0xed) high = 0x9f;  // above: a surrogate
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;   // below: an overlong form
        if (lead == 0xf4) high = 0x8f;  // above: past U+10FFFF
    } else {
        return 0;                       // a continuation byte, or a lead byte of an overlong form
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
    return length;
}

// Calls `ascii` for each ASCII byte and appends every other UTF-8 sequence as it stands, or
// U+FFFD for each byte that starts none.
template <typename Ascii>
std::string utf8_text(std::string_view text, std::string out, Ascii ascii) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8_sequence_length(text.substr(i));
        if (length == 1) ascii(out, text[i]);
        else if (length == 0) out += replacement_character;
        else out += text.substr(i, length);
        i += length == 0 ? 1 : length;
    }
    return out;
}

// The characters that to_chars wrote, or an exception when it could not write them all: no
// byte of the buffer that it did not write reaches the page.
std::string written(const char* begin, std::to_chars_result result) {
    if (result.ec != std::errc()) throw std::length_error("a number's text does not fit its buffer");
    return std::string(begin, static_cast<std::size_t>(result.ptr - begin));
}

// The shortest round-trip text of a double is at most 24 characters, as "-2.2250738585072014e-308".
std::string shortest_text(double value) {
    char buffer[32];
    return written(buffer, std::to_chars(buffer, buffer + sizeof buffer, value));
}

}  // namespace

std::string json_string(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    const std::string quoted = utf8_text(text, "\"", [](std::string& out, char c) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || c == '<' || c == '>' || c == '&') {
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;
        }
    });
    return quoted + '"';
}

std::string json_number(double value) {
    if (!std::isfinite(value)) return "null";
    return shortest_text(value);
}

std::string fixed_text(double value, int decimals) {
    // Below 1e15 the integer part has at most 15 digits: the buffer holds it with up to 40 decimals.
    if (!(std::fabs(value) < 1e15) || decimals < 0 || decimals > 40) return shortest_text(value);
    char buffer[64];
    return written(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals));
}

std::string html_text(std::string_view text) {
    return utf8_text(text, "", [](std::string& out, char c) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    });
}

}  // namespace viewer
