// Telling a spreadsheet's missing values and export settings apart from a header by the line's text.
#include "word_kinds.h"

#include <cctype>

#include "report_text.h"
#include "rules/missing_words.h"

namespace scanner {

// Returns the first explanation that fits, tried from the most particular to the general; a
// missing line and one that fits nothing get the same last text.
std::string word_text(std::int64_t line_number, const std::optional<std::string>& line) {
    if (!line) return "not a number (a header line or a word?)";
    if (line_number == 1 && line->rfind(rules::byte_order_mark, 0) == 0) {
        return "a byte-order mark (the bytes EF BB BF that an editor or spreadsheet writes first): save the file "
               "as plain text without it";
    }
    // Words are cut at blanks, tabs and commas, and runs of these count as one gap: "1.5, NA" is
    // tested as "1.5", then "NA". A line of separators alone never enters the loop.
    for (std::size_t start = line->find_first_not_of(" \t,"); start != std::string::npos;) {
        const std::size_t end = line->find_first_of(" \t,", start);
        const std::string word = line->substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (rules::is_missing_word(word)) {
            return "the missing-value word \"" + word +
                   "\": leave the specimen out (xyprep leaves such rows out and counts them)";
        }
        start = end == std::string::npos ? end : line->find_first_not_of(" \t,", end);
    }
    // A comma counts as decimal only with a digit directly on each side, as in "12,5"; the bounds
    // keep both neighbours inside the line, even an empty one.
    bool decimal_comma = false;
    for (std::size_t i = 1; i + 1 < line->size(); ++i) {
        if ((*line)[i] == ',' && std::isdigit(static_cast<unsigned char>((*line)[i - 1])) &&
            std::isdigit(static_cast<unsigned char>((*line)[i + 1]))) {
            decimal_comma = true;
        }
    }
    // Both signs are needed: "12,5;3,4" passes, while "1,2" or "a;b" falls through to the general
    // text.
    if (line->find(';') != std::string::npos && decimal_comma) {
        return "values separated by \";\" with decimal commas (a spreadsheet's export for a decimal comma): "
               "export with a decimal point and blanks between the values, or prepare the files with xyprep";
    }
    return "not a number (a header line or a word?)";
}

}  // namespace scanner
