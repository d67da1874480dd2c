// Stems from names: a fixed set of safe characters, so the same name gives the same stem on any system.
#include "stems.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "rules/device_names.h"
#include "rules/text_encoding.h"

namespace prep {

namespace {

using rules::stem_length;

bool safe(unsigned char c) { return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '+'; }

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string numbered(const std::string& base, int n) {
    // Built by appending: GCC 12 warns wrongly (-Wrestrict) about "_" + std::to_string(n).
    std::string suffix(1, '_');
    suffix.append(std::to_string(n));
    return base.substr(0, stem_length - suffix.size()) + suffix;
}

}  // namespace

std::string StemMaker::stem_for(std::string_view name) {
    // A character, not a byte, is one place of the stem: a letter beyond ASCII (two or three
    // bytes of UTF-8) is one "_", so that a table saved as UTF-8 or as Windows-1252, decoded to
    // the same names, gives the same stems. A byte that starts no UTF-8 is one character too.
    std::string base;
    while (!name.empty() && base.size() < stem_length) {
        const std::size_t n = rules::utf8_sequence(name);
        // isalnum in the C locale takes ASCII letters and digits only.
        base.push_back(n == 1 && safe(static_cast<unsigned char>(name.front())) ? name.front() : '_');
        name.remove_prefix(n == 0 ? 1 : n);
    }
    base.resize(stem_length, '_');
    // Numbering keeps the part before the first dot or makes it longer with "_", which no
    // device name holds: the base alone decides.
    if (rules::is_windows_device_name(base)) base[base.find('.')] = '_';
    const std::string key = lower(base);
    std::string stem = base;
    if (taken_.count(key) != 0) {
        int& n = next_number_.try_emplace(key, 2).first->second;
        while (taken_.count(lower(numbered(base, n))) != 0) ++n;
        stem = numbered(base, n);
    }
    taken_.insert(lower(stem));
    return stem;
}

}  // namespace prep
