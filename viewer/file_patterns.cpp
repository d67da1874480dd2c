// Expands "*" and "?" in the last part of a file name against the files of its folder.
#include "file_patterns.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace viewer {

namespace {

// Windows' names are case-insensitive, so are its wildcards ("*_XYZFsn.txt" finds
// "A_XYZFSN.TXT"); elsewhere a name is its bytes.
#ifdef _WIN32
constexpr bool names_ignore_case = true;
#else
constexpr bool names_ignore_case = false;
#endif

// Only A to Z change; bytes outside ASCII, such as those of an accented letter in UTF-8, are
// compared as they stand.
char folded(char c, bool ignore_case) {
    return ignore_case && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool name_matches(std::string_view pattern, std::string_view name, bool ignore_case) {
    std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || folded(pattern[p], ignore_case) == folded(name[n], ignore_case))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            // A mismatch after a star lets that star take one more character and retries the rest:
            // for "*ab" against "aab" the first try fails at n = 1, and the second starts there
            // and matches.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // A pattern left over needs characters that the name no longer has: "a?" does not match "a".
    return p == pattern.size();
}

std::vector<std::string> expand_pattern(const std::string& argument) {
    const std::size_t slash = argument.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? "" : argument.substr(0, slash + 1);
    const std::string pattern = argument.substr(folder.size());
    std::error_code error;
    // A name without wildcards is passed on whether or not the file exists, so the result is empty
    // only for a pattern.
    if (pattern.find_first_of("*?") == std::string::npos || std::filesystem::exists(argument, error))
        return {argument};

    std::vector<std::string> names;
    // Given the error code, a folder that cannot be opened yields no entries instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name_matches(pattern, name, names_ignore_case) && entry.is_regular_file(error)) names.push_back(name);
    }
    // The order of a directory listing is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    for (std::string& name : names) name = folder + name;
    return names;
}

}  // namespace viewer
