// The device names of Windows, compared in any case.
#include "rules/device_names.h"

#include <algorithm>
#include <array>
#include <string>

namespace rules {

bool is_windows_device_name(std::string_view file_name) {
    // Without a dot, find returns npos and substr takes the whole name.
    std::string_view part = file_name.substr(0, file_name.find('.'));
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    std::string upper(part);
    // Upper-cased by hand for ASCII letters only, so the locale has no influence.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    constexpr std::array<std::string_view, 4> plain{"CON", "PRN", "AUX", "NUL"};
    if (std::find(plain.begin(), plain.end(), upper) != plain.end()) return true;
    // The length is tested first, so upper[3] exists; "COM0" and "COM10" do not match.
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
           upper[3] <= '9';
}

}  // namespace rules
