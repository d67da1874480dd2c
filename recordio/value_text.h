// One value's text read as a list-directed READ of a real reads it, for callers that hold the text.
#pragma once

#include <optional>
#include <string_view>

namespace recordio {

// The real that a list-directed READ would store for the text, which must be one whole value
// (no blanks, separators or repeat count). Empty when the READ would fail on it.
std::optional<float> real_value(std::string_view text);

}  // namespace recordio
