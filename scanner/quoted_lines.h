// The text of a few lines of a file, to quote them in the report.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace scanner {

// Lines of the file by number (from 1), without their line ends, each cut to max_length
// characters ("..." marks a cut). Lines that the file does not have are left out.
std::map<std::int64_t, std::string> quoted_lines(const std::string& path, const std::set<std::int64_t>& numbers,
                                                 std::size_t max_length = 40);

}  // namespace scanner
