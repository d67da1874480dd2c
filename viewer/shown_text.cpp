// Escapes the bytes that a console would act on or show as garbage, and cuts long quotations.
#include "shown_text.h"

namespace viewer {

namespace {

// Taking the byte as unsigned keeps both indexes within 0 to 15 for bytes of 0x80 and more, and
// the result always has two digits: a line feed becomes \x0A.
void append_escaped(std::string& out, unsigned char byte) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 15];
}

}  // namespace

std::string shown_line(std::string_view bytes, std::size_t limit) {
    std::string out;
    // The limit counts input bytes, not output: one byte may grow to four characters.
    const std::size_t shown = bytes.size() > limit ? limit : bytes.size();
    for (std::size_t i = 0; i < shown; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // Doubling the backslash keeps a literal \x41 in the file distinct from an escape made
        // here.
        if (byte == '\\') out += "\\\\";
        else if (byte >= 0x20 && byte < 0x7f) out += static_cast<char>(byte);
        else append_escaped(out, byte);
    }
    if (shown < bytes.size()) out += "...";
    return out;
}

std::string shown_name(std::string_view name) {
    std::string out;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) append_escaped(out, byte);
        else out += c;
    }
    return out;
}

}  // namespace viewer
