// Reading one value from its text: the scan decides what it is, then it is converted.
#include "edit_input.h"

#include <cmath>
#include <limits>
#include <string>

#include "io_error.h"
#include "number_scanner.h"

namespace recordio {

namespace {

// Scans the whole text as one number; false when a character of it belongs to no number.
bool scan_whole(std::string_view text, NumberScanner& scanner, bool allow_repeat) {
    scanner.start(allow_repeat);
    const char* end = text.data() + text.size();
    return scanner.feed(text.data(), end) == end && !scanner.bad();
}

}  // namespace

ValueError parse_list_integer(std::string_view token, std::int32_t& value) {
    NumberScanner scanner;
    if (!scan_whole(token, scanner, false)) return ValueError::incomprehensible;
    if (scanner.is_integer()) return scanner.to_int32(value) ? ValueError::none : ValueError::bad_integer;
    return scanner.is_real() ? ValueError::bad_integer : ValueError::incomprehensible;
}

ValueError parse_list_real(std::string_view token, float& value) {
    NumberScanner scanner;
    if (!scan_whole(token, scanner, false) || !scanner.is_real()) return ValueError::incomprehensible;
    value = scanner.to_float();
    return ValueError::none;
}

bool parse_f_field(std::string_view field, int digits, float& value) {
    std::string packed;
    for (const char c : field) {
        if (c != ' ') packed += c;
    }
    if (packed.empty() || packed == "+" || packed == "-") {
        value = 0.0f;
        return true;
    }
    NumberScanner scanner;
    if (!scan_whole(packed, scanner, false) || !scanner.is_real()) return false;
    scanner.imply_decimals(digits);
    value = scanner.to_float();
    return true;
}

std::size_t input_width(const EditDescriptor& edit, const InItem& item) {
    if (edit.kind == Edit::A && edit.width == 0) return item.length;
    return static_cast<std::size_t>(edit.width);
}

namespace {

// Aw into a field of n characters: the rightmost n of w columns, or w columns and blanks; the
// columns beyond the end of the line read as blanks.
void store_a(std::string_view columns, std::size_t w, char* field, std::size_t n) {
    auto column = [&](std::size_t i) { return i < columns.size() ? columns[i] : ' '; };
    if (w >= n) {
        for (std::size_t i = 0; i < n; ++i) field[i] = column(w - n + i);
    } else {
        for (std::size_t i = 0; i < n; ++i) field[i] = i < w ? column(i) : ' ';
    }
}

}  // namespace

std::size_t read_edit(std::string_view columns, std::size_t width, const EditDescriptor& edit, const InItem& item) {
    columns = columns.substr(0, width);
    switch (edit.kind) {
        case Edit::A:
            if (item.kind != InItem::Kind::chars) break;
            store_a(columns, width, item.chars, item.length);
            return width;
        case Edit::F: {
            if (item.kind != InItem::Kind::real) break;
            // A comma ends the field early; the next field begins after it.
            std::size_t used = width;
            if (const std::size_t comma = columns.find(','); comma != std::string_view::npos) {
                columns = columns.substr(0, comma);
                used = comma + 1;
            }
            if (!parse_f_field(columns, edit.digits, *item.real)) fail(op::fmt, message::unexpected_character);
            return used;
        }
        default:
            break;
    }
    fail(op::fmt, message::item_mismatch);
}

}  // namespace recordio
