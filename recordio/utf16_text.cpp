// Decoding UTF-8 into UTF-16, each ill-formed piece as one U+FFFD.
#include "utf16_text.h"

namespace recordio {

namespace {

// The bytes that a lead byte announces (0: no lead byte), and the range of its first
// continuation byte, which rules out overlong forms, surrogates and code points past U+10FFFF.
struct Lead {
    int length;
    unsigned char first_low;
    unsigned char first_high;
};

Lead lead_of(unsigned char b) {
    if (b < 0x80) return {1, 0, 0};
    if (b < 0xC2) return {0, 0, 0};
    if (b < 0xE0) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    if (b == 0xED) return {3, 0x80, 0x9F};
    if (b < 0xF0) return {3, 0x80, 0xBF};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b < 0xF4) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

void append_code_point(char32_t c, std::u16string& out) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

}  // namespace

std::size_t append_utf16(std::string_view bytes, std::u16string& out, bool more_follows) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead_byte = static_cast<unsigned char>(bytes[i]);
        const Lead lead = lead_of(lead_byte);
        if (lead.length == 1) {
            out.push_back(lead_byte);
            ++i;
            continue;
        }
        if (lead.length == 0) {
            out.push_back(replacement_character);
            ++i;
            continue;
        }
        // The lead byte and as many of its continuation bytes as are well-formed.
        char32_t c = lead_byte & (0xFF >> (lead.length + 1));
        std::size_t taken = 1;
        while (taken < static_cast<std::size_t>(lead.length) && i + taken < bytes.size()) {
            const auto b = static_cast<unsigned char>(bytes[i + taken]);
            const unsigned char low = taken == 1 ? lead.first_low : 0x80;
            const unsigned char high = taken == 1 ? lead.first_high : 0xBF;
            if (b < low || b > high) break;
            c = (c << 6) | (b & 0x3F);
            ++taken;
        }
        if (taken == static_cast<std::size_t>(lead.length)) {
            append_code_point(c, out);
        } else if (i + taken == bytes.size() && more_follows) {
            return i;  // the next bytes may complete it
        } else {
            out.push_back(replacement_character);
        }
        i += taken;
    }
    return i;
}

}  // namespace recordio
