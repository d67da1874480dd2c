// The missing-value words of R, spreadsheets and databases.
#include "rules/missing_words.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

namespace rules {

// Folds a copy of the word to lower case and compares it whole with a fixed list: "N/A" matches,
// an empty word or "na " with a blank does not.
bool is_missing_word(std::string_view word) {
    // Entries must be in lower case, since only the word is folded.
    static constexpr std::string_view words[] = {"na",      "n/a", "#n/a", "nan", "null", "none",
                                                 "missing", "-",   "--",   "?",   "."};
    std::string lower(word);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::find(std::begin(words), std::end(words), lower) != std::end(words);
}

}  // namespace rules
