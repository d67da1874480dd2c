// Fuzz target: stackview's writer of the page's data (JSON strings and numbers, fixed decimals, HTML text).
//
// The first byte of an input chooses the number of decimals (-4 to 43), the rest is a name; the
// name read as a number, and every 8 bytes of it taken as a double, are the numbers. Whatever
// the input, each text must hold only what its writer means to write: a JSON string is valid
// JSON in valid UTF-8 with no <, > or & as they stand, and reads back as the name when the name
// is UTF-8; a JSON number is null or a JSON number that reads back as the same double; a fixed
// text has exactly its decimals, or is the shortest text that reads back, and is never long;
// HTML text is valid UTF-8 with & < > " only as entities, and says what the JSON string says.
// The checks here are written apart from the writer's own code.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "json_text.h"

namespace {

[[noreturn]] void wrong(const char* what, std::string_view text) {
    std::fprintf(stderr, "page data: %s: \"", what);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) std::fputc(c, stderr);
        else std::fprintf(stderr, "\\x%02x", byte);
    }
    std::fprintf(stderr, "\"\n");
    std::abort();
}

// UTF-8 by its definition: each sequence decodes to a code point that needs exactly its
// length, and is no surrogate and at most U+10FFFF.
bool valid_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        std::uint32_t code = length == 1 ? lead : lead & (0x7f >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 2) return false;
            code = code << 6 | (next & 0x3f);
        }
        constexpr std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
        i += length;
    }
    return true;
}

void append_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xe0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

// The text that a JSON string stands for, by the grammar of JSON; nothing when it is none.
// \u escapes of surrogates are refused, as the writer never makes them.
std::optional<std::string> json_string_value(std::string_view json) {
    if (json.size() < 2 || json.front() != '"' || json.back() != '"') return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i + 1 < json.size(); ++i) {
        const char c = json[i];
        if (static_cast<unsigned char>(c) < 0x20 || c == '"') return std::nullopt;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i + 1 >= json.size()) return std::nullopt;
        switch (json[i]) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                if (i + 5 >= json.size()) return std::nullopt;
                std::uint32_t code = 0;
                const auto [end, error] = std::from_chars(json.data() + i + 1, json.data() + i + 5, code, 16);
                if (error != std::errc() || end != json.data() + i + 5 || (code >= 0xd800 && code <= 0xdfff))
                    return std::nullopt;
                append_utf8(out, code);
                i += 4;
                break;
            }
            default: return std::nullopt;
        }
    }
    return out;
}

// The text that HTML text with only the four entities stands for; nothing when it holds any
// other & or a < > " as it stands.
std::optional<std::string> html_text_value(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<' || c == '>' || c == '"') return std::nullopt;
        if (c != '&') {
            out += c;
            continue;
        }
        const std::string_view rest = text.substr(i);
        bool known = false;
        for (const auto& [entity, character] : {std::pair{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}}) {
            if (rest.starts_with(entity)) {
                out += character;
                i += std::strlen(entity) - 1;
                known = true;
                break;
            }
        }
        if (!known) return std::nullopt;
    }
    return out;
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool json_number_grammar(std::string_view text) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - start;
    };
    if (i < text.size() && text[i] == '-') ++i;
    if (i < text.size() && text[i] == '0') ++i;
    else if (digits() == 0) return false;
    if (i < text.size() && text[i] == '.' && (++i, digits() == 0)) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == text.size();
}

bool reads_back_as(std::string_view text, double value) {
    double back = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
    return error == std::errc() && end == text.data() + text.size() && std::memcmp(&back, &value, sizeof value) == 0;
}

void check_number(double value, int decimals) {
    const std::string json = viewer::json_number(value);
    if (!std::isfinite(value)) {
        if (json != "null") wrong("a number that is not finite is not null", json);
    } else if (!json_number_grammar(json) || !reads_back_as(json, value)) {
        wrong("not a JSON number that reads back", json);
    }

    const std::string fixed = viewer::fixed_text(value, decimals);
    // At most a sign, 15 digits, a point and 40 decimals; the shortest texts are shorter.
    if (fixed.size() > 57) wrong("a fixed text too long", fixed);
    if (std::isnan(value)) {
        if (fixed != "nan" && fixed != "-nan") wrong("NaN as", fixed);
        return;
    }
    if (std::isinf(value)) {
        if (fixed != (value > 0 ? "inf" : "-inf")) wrong("an infinity as", fixed);
        return;
    }
    if (std::fabs(value) < 1e15 && decimals >= 0 && decimals <= 40) {
        // -?[0-9]+, then, with decimals, a point and exactly that many digits.
        constexpr std::string_view digits = "0123456789";
        const std::size_t start = fixed.starts_with('-') ? 1 : 0;
        const std::size_t whole_end = std::min(fixed.find_first_not_of(digits, start), fixed.size());
        const bool fixed_form =
            whole_end > start &&
            (decimals == 0 ? whole_end == fixed.size()
                           : whole_end < fixed.size() && fixed[whole_end] == '.' &&
                                 fixed.size() - whole_end - 1 == static_cast<std::size_t>(decimals) &&
                                 fixed.find_first_not_of(digits, whole_end + 1) == std::string::npos);
        if (!fixed_form) wrong("not fixed decimals, as many as asked for", fixed);
        double back = 0;
        std::from_chars(fixed.data(), fixed.data() + fixed.size(), back);
        if (!(std::fabs(back - value) <= 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + std::fabs(value) * 1e-15))
            wrong("fixed decimals far from the value", fixed);
    } else if (!reads_back_as(fixed, value)) {
        wrong("a huge value's text does not read back", fixed);
    }
}

void check_name(std::string_view name) {
    const std::string json = viewer::json_string(name);
    if (!valid_utf8(json)) wrong("a JSON string that is not UTF-8", json);
    if (json.find_first_of("<>&") != std::string::npos) wrong("a JSON string that could end its script element", json);
    const std::optional<std::string> value = json_string_value(json);
    if (!value) wrong("not a JSON string", json);
    if (valid_utf8(name) && *value != name) wrong("a JSON string that does not read back as the name", json);

    const std::string html = viewer::html_text(name);
    if (!valid_utf8(html)) wrong("HTML text that is not UTF-8", html);
    const std::optional<std::string> shown = html_text_value(html);
    if (!shown) wrong("HTML text with markup in it", html);
    if (*shown != *value) wrong("HTML text that says other than the JSON string", html);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int decimals = data[0] % 48 - 4;
    const std::string_view name(reinterpret_cast<const char*>(data) + 1, size - 1);
    check_name(name);

    double value = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
    if (error == std::errc()) check_number(value, decimals);
    for (std::size_t i = 0; i + sizeof value <= name.size(); i += sizeof value) {
        std::memcpy(&value, name.data() + i, sizeof value);
        check_number(value, decimals);
        check_number(-value * 4.5 + 0.0, decimals);
    }
    return 0;
}
