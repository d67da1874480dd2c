// Quotes a CSV field where a reader would otherwise split it or lose its blanks.
#include "csv_field.h"

namespace rules {

std::string csv_field(std::string_view text, char delimiter) {
    const char specials[] = {delimiter, '"', '\n', '\r', '\0'};
    const bool quote = text.find_first_of(specials) != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return std::string(text);
    std::string q = "\"";
    for (const char c : text) {
        if (c == '"') q.push_back('"');
        q.push_back(c);
    }
    q.push_back('"');
    return q;
}

}  // namespace rules
