// File names with wildcards, as a Windows console passes them on unexpanded: "*_XYZFsn.txt".
#pragma once

#include <string>
#include <vector>

namespace viewer {

// The argument itself when it names a file or has no wildcard; otherwise the files of its
// folder whose names match its last part ("*" any characters, "?" one), sorted by name.
// Empty when nothing matches.
std::vector<std::string> expand_pattern(const std::string& argument);

}  // namespace viewer
