// Stems from names: a fixed set of safe characters, so the same name gives the same stem on any system.
#include "stems.h"

#include <algorithm>
#include <cctype>

namespace prep {

namespace {

bool safe(unsigned char c) { return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '+'; }

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

std::string StemMaker::stem_for(std::string_view name) {
    std::string base;
    for (const char c : name.substr(0, stem_length)) base.push_back(safe(static_cast<unsigned char>(c)) ? c : '_');
    // isalnum in the C locale takes ASCII letters and digits only; bytes of UTF-8 became "_".
    base.resize(stem_length, '_');
    std::string stem = base;
    for (int n = 2; taken_.count(lower(stem)); ++n) {
        // Built by appending: GCC 12 warns wrongly (-Wrestrict) about "_" + std::to_string(n).
        std::string suffix(1, '_');
        suffix.append(std::to_string(n));
        stem = base.substr(0, stem_length - suffix.size()) + suffix;
    }
    taken_.insert(lower(stem));
    return stem;
}

}  // namespace prep
