// Rewriting a typed age into the converter list's F6.3 columns without changing its value.
#include "age_field.h"

namespace prep {

std::optional<std::string> age_field(std::string_view typed, std::string& refused) {
    std::string_view s = typed;
    // One plus sign is dropped before the test for a minus, so "+3" is taken as "3", while "+-3"
    // is refused as negative.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (!s.empty() && s.front() == '-') {
        refused = "is negative";
        return std::nullopt;
    }
    const std::size_t point = s.find('.');
    std::string_view whole = s.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
    auto digits = [](std::string_view d) { return d.find_first_not_of("0123456789") == std::string_view::npos; };
    // The digit test passes an empty part, so ".5" and "5." are accepted; the size test then
    // refuses "" and ".", which have no digit at all. An exponent fails the digit test.
    if (!digits(whole) || !digits(fraction) || whole.size() + fraction.size() == 0) {
        refused = "is not a plain decimal number in Ma";
        return std::nullopt;
    }
    while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
    // Leading zeros are gone by now, so "007" counts as one digit and is not taken for 100 or
    // more.
    if (whole.size() > 2) {
        refused = "is 100 Ma or more, which the converter's six columns (F6.3) cannot hold";
        return std::nullopt;
    }
    std::string text = (whole.empty() ? std::string("0") : std::string(whole)) + "." + std::string(fraction);
    if (text.size() > 6) {
        // Six columns less the point and the whole digits: "12.3456" needs seven, and the advice
        // is 5 - 2 = 3 decimals.
        refused = "needs more than the converter's six columns (F6.3): round it to " +
                  std::to_string(5 - (whole.empty() ? 1 : whole.size())) + " decimals";
        return std::nullopt;
    }
    return std::string(6 - text.size(), ' ') + text;
}

}  // namespace prep
