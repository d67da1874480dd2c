// Writes JSON strings and numbers, and HTML text, the same on every platform (std::to_chars).
#include "json_text.h"

#include <charconv>
#include <cmath>

namespace viewer {

std::string json_string(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, the bytes of a UTF-8 character are negative and would pass the
        // test for control characters below; unsigned, they are copied unchanged.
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
    }
    return out + '"';
}

std::string json_number(double value) {
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(value)) return "null";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the end comes from result.ptr.
    return std::string(buffer, result.ptr);
}

std::string fixed_text(double value, int decimals) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::string html_text(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // One pass over the input, so the "&" of an entity just written is not escaped again.
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace viewer
