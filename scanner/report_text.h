// The small pieces of text that every part of xyscan's reports writes alike: numbers, counts, quotes.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace scanner {

// The shortest text that reads back as the same single-precision value.
inline std::string number(float v) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::string(text, end);
}

inline std::string number(double v) { return number(static_cast<float>(v)); }

// Built by appending: GCC 12 warns wrongly (-Wrestrict) about "\"" + text + "\"".
inline std::string quoted(std::string_view text) {
    std::string q(1, '"');
    q.append(text).push_back('"');
    return q;
}

// "1 pair", "2 pairs".
inline std::string count_of(std::int64_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace scanner
