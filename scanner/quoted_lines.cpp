// Reads the lines to be quoted with a plain stream: the text is only shown, never taken as values.
#include "quoted_lines.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace scanner {

std::map<std::int64_t, std::string> quoted_lines(const std::string& path, const std::set<std::int64_t>& numbers,
                                                 std::size_t max_length) {
    std::map<std::int64_t, std::string> quoted;
    if (numbers.empty()) return quoted;
    // Only a regular file ends: a device such as /dev/zero or a FIFO is never read for quoting.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return quoted;
    std::ifstream in(path, std::ios::binary);
    std::streambuf* buf = in.rdbuf();
    const std::int64_t last = *numbers.rbegin();
    std::string line;
    bool cut = false;
    std::int64_t n = 1;
    // Each line is read byte by byte and only its first max_length bytes kept, however long it is.
    for (int c = buf->sbumpc(); n <= last; c = buf->sbumpc()) {
        const bool eof = c == std::char_traits<char>::eof();
        if (eof || c == '\n') {
            if (numbers.count(n)) {
                if (!cut && !line.empty() && line.back() == '\r') line.pop_back();
                if (cut || line.size() > max_length) {
                    line.resize(max_length);
                    line += "...";
                }
                if (!eof || !line.empty()) quoted[n] = line;
            }
            if (eof) break;
            ++n;
            line.clear();
            cut = false;
            continue;
        }
        if (!numbers.count(n)) continue;
        // One more than is shown, and a CR: enough to tell whether the line goes on.
        if (line.size() < max_length + 2) {
            line.push_back(static_cast<char>(c));
        } else {
            cut = true;
        }
    }
    return quoted;
}

}  // namespace scanner
