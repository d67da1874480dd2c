// File names with wildcards, as a Windows console passes them on unexpanded: "*_XYZFsn.txt".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace viewer {

// Whether `name` matches `pattern`, "*" standing for any characters and "?" for one; with
// `ignore_case`, ASCII letters match in either case.
bool name_matches(std::string_view pattern, std::string_view name, bool ignore_case);

// The argument itself when it names a file or has no wildcard; otherwise the files of its
// folder whose names match its last part ("*" any characters, "?" one; in any case on Windows,
// whose names are case-insensitive), sorted by name.
// Empty when nothing matches.
std::vector<std::string> expand_pattern(const std::string& argument);

}  // namespace viewer
