// Reads the lines to be quoted with a plain stream: the text is only shown, never taken as values.
#include "quoted_lines.h"

#include <fstream>

namespace scanner {

std::map<std::int64_t, std::string> quoted_lines(const std::string& path, const std::set<std::int64_t>& numbers,
                                                 std::size_t max_length) {
    std::map<std::int64_t, std::string> quoted;
    if (numbers.empty()) return quoted;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    for (std::int64_t n = 1; n <= *numbers.rbegin() && std::getline(in, line); ++n) {
        if (!numbers.count(n)) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > max_length) line = line.substr(0, max_length) + "...";
        quoted[n] = line;
    }
    return quoted;
}

}  // namespace scanner
