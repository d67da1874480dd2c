// Reading one cell: decimal commas, the words that spreadsheets and R write for a missing value.
#include "cell_value.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "rules/missing_words.h"

namespace prep {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// [+-] digits [. digits] [e [+-] digits], with at least one digit before the exponent.
bool decimal_syntax(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && digit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && digit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < s.size() && digit(s[i])) ++i, ++exponent_digits;
        if (exponent_digits == 0) return false;
    }
    return i == s.size();
}

}  // namespace

CellValue read_cell(std::string_view cell, bool decimal_commas) {
    CellValue v;
    if (cell.empty()) return v;
    if (rules::is_missing_word(cell)) {
        v.kind = CellValue::Kind::missing_word;
        return v;
    }
    v.text = std::string(cell);
    if (decimal_commas && std::count(v.text.begin(), v.text.end(), ',') == 1) {
        v.text[v.text.find(',')] = '.';
        v.decimal_comma = true;
    }
    v.kind = CellValue::Kind::not_a_number;
    if (!decimal_syntax(v.text)) return v;
    const double d = std::strtod(v.text.c_str(), nullptr);
    // Beyond single precision the READ fails, and xybinner stops.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return v;
    v.kind = CellValue::Kind::number;
    return v;
}

std::string left_out_reason(const CellValue& value, std::string_view cell) {
    switch (value.kind) {
        case CellValue::Kind::empty: return "empty";
        case CellValue::Kind::missing_word: return "the missing-value word \"" + std::string(cell) + "\"";
        case CellValue::Kind::not_a_number: {
            constexpr std::size_t shown = 30;
            std::string text(cell.substr(0, shown));
            if (cell.size() > shown) text += "...";
            return "not a number: \"" + text + "\"";
        }
        case CellValue::Kind::number: break;
    }
    return {};
}

}  // namespace prep
