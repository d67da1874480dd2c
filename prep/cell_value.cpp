// Reading one cell: decimal commas, the words that spreadsheets and R write for a missing value.
#include "cell_value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "rules/missing_words.h"
#include "rules/typed_number.h"
#include "rules/text_encoding.h"

namespace prep {

CellValue read_cell(std::string_view cell, bool decimal_commas) {
    CellValue v;
    read_cell(cell, decimal_commas, v);
    return v;
}

void read_cell(std::string_view cell, bool decimal_commas, CellValue& v) {
    v.text.clear();
    v.kind = read_cell_to(cell, decimal_commas, v.text, v.value, v.decimal_comma);
}

CellValue::Kind read_cell_to(std::string_view cell, bool decimal_commas, std::string& text, float& value,
                             bool& decimal_comma) {
    value = 0;
    decimal_comma = false;
    if (cell.empty()) return CellValue::Kind::empty;
    // Every missing-value word begins with a letter or a sign; a cell that begins with a digit,
    // as a measurement does, is not one, and the words are not tried on it.
    const bool digit_first = cell.front() >= '0' && cell.front() <= '9';
    if (!digit_first && rules::is_missing_word(cell)) return CellValue::Kind::missing_word;
    const std::size_t at = text.size();
    text.append(cell);
    if (decimal_commas) {
        // One pass over the short cell: the comma, and whether it is the only one.
        std::size_t comma = 0, commas = 0;
        for (std::size_t i = 0; i < cell.size(); ++i) {
            if (cell[i] == ',') comma = i, ++commas;
        }
        if (commas == 1) {
            text[at + comma] = '.';
            decimal_comma = true;
        }
    }
    const std::string_view number(text.data() + at, cell.size());
    // A letter first ("Inf", "T") is a word, whatever the READ would make of it.
    const char first = number.front() == '+' || number.front() == '-' ? number[std::min<std::size_t>(1, number.size() - 1)]
                                                                         : number.front();
    if (!(first == '.' || (first >= '0' && first <= '9'))) return CellValue::Kind::not_a_number;
    const auto read = rules::typed_number(number);
    if (!read) return CellValue::Kind::not_a_number;
    if (!std::isfinite(*read)) return CellValue::Kind::too_large;
    value = *read;
    return CellValue::Kind::number;
}

std::string left_out_reason(const CellValue& value, std::string_view cell) {
    constexpr std::size_t shown = 30;
    std::string text = shown_text(cell.substr(0, shown));
    if (cell.size() > shown) text += "...";
    switch (value.kind) {
        case CellValue::Kind::empty: return "empty";
        case CellValue::Kind::missing_word: return "the missing-value word \"" + text + "\"";
        case CellValue::Kind::not_a_number: return "not a number: \"" + text + "\"";
        case CellValue::Kind::too_large: return "too large for single precision: \"" + text + "\"";
        case CellValue::Kind::number: break;
    }
    return {};
}

std::string shown_text(std::string_view text, bool keep_line_ends) {
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text.front());
        const std::size_t n = rules::utf8_sequence(text);
        const bool control = c < 0x20 || c == 0x7F;
        const bool kept_control = keep_line_ends && (c == '\n' || c == '\r' || c == '\t');
        if (n == 0 || (control && !kept_control)) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown.append(escaped);
            text.remove_prefix(1);
            continue;
        }
        shown.append(text.substr(0, n));
        text.remove_prefix(n);
    }
    return shown;
}

}  // namespace prep
