// JSON values for the page's data: strings safe inside a <script> element, and numbers.
#pragma once

#include <string>
#include <string_view>

namespace viewer {

// The text as a JSON string in quotes. "<", ">" and "&" are written as \u escapes, so that no
// file name can end the <script> element that holds the data. Bytes that are not UTF-8 (a
// file name may hold any) are written as U+FFFD, as a browser reading the page shows them:
// the string is always valid JSON in valid UTF-8.
std::string json_string(std::string_view text);

// The shortest text that reads back as the same double: the same on every platform; null for
// infinities and NaN, which JSON has no number for.
std::string json_number(double value);

// The value with `decimals` decimals, as "2.500". A value of 1e15 or more in size holds no
// decimals a double can tell, and its fixed text would run to hundreds of digits: it is written
// as the shortest text that reads back, as "1e+300"; infinities and NaN as "inf", "-inf", "nan".
std::string fixed_text(double value, int decimals);

// The text made safe for HTML: & < > " written as entities, and bytes that are not UTF-8 as
// U+FFFD, as in json_string.
std::string html_text(std::string_view text);

}  // namespace viewer
