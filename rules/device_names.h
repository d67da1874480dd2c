// The file names that Windows takes for a device: a rule for every name a tool makes, on every system.
#pragma once

#include <string_view>

namespace rules {

// Whether Windows opens the file name (without its folder) as a device: its part before the
// first dot, with trailing blanks dropped as Windows drops them, is CON, PRN, AUX, NUL, COM1-9 or
// LPT1-9 in any case ("NUL.a", "aux.txt", "com1 .x"). The rule holds on every system, so that a
// file made on one keeps its name on the other.
bool is_windows_device_name(std::string_view file_name);

}  // namespace rules
