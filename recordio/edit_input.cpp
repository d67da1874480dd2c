// Reading one value from its text: the scan decides what it is, then it is converted.
#include "edit_input.h"

#include <string>

#include "io_error.h"
#include "number_scanner.h"

namespace recordio {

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
    scanner.start(/*allow_repeat=*/false);
    const char* end = packed.data() + packed.size();
    if (scanner.feed(packed.data(), end) != end || scanner.bad() || !scanner.is_real()) return false;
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
