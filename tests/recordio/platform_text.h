// What each platform's build writes, as the tests expect it: known here from the compiler's
// own target, apart from the runtime's platform layer that they check.
#pragma once

#include <string_view>

namespace rtest {

#ifdef _WIN32
inline constexpr bool windows = true;
#else
inline constexpr bool windows = false;
#endif

// The line end of every record: CR LF on Windows.
inline constexpr std::string_view record_line_end = windows ? "\r\n" : "\n";
// The fewest digits of an exponent in "%.9G" text, as the platform's printf writes it.
inline constexpr std::size_t exponent_digits = windows ? 3 : 2;

}  // namespace rtest
