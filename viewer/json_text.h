// JSON values for the page's data: strings safe inside a <script> element, and numbers.
#pragma once

#include <string>
#include <string_view>

namespace viewer {

// The text as a JSON string in quotes. "<", ">" and "&" are written as \u escapes, so that no
// file name can end the <script> element that holds the data.
std::string json_string(std::string_view text);

// The shortest text that reads back as the same double: the same on every platform.
std::string json_number(double value);

// The value with `decimals` decimals, as "2.500".
std::string fixed_text(double value, int decimals);

// The text made safe for HTML: & < > " written as entities.
std::string html_text(std::string_view text);

}  // namespace viewer
