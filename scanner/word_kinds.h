// What a line of a sample file that does not read as numbers most likely is, named with its fix.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace scanner {

// A byte-order mark (on line 1), a missing-value word such as "NA", ";" with decimal commas, or
// a header line or a word; line: the line's text when it could be quoted.
std::string word_text(std::int64_t line_number, const std::optional<std::string>& line);

}  // namespace scanner
