// A stem table's rows split as a spreadsheet writes them: delimiter, quotes, a byte-order mark.
#include "name_table.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "rules/missing_words.h"

namespace stats {

namespace {

// The next record's fields from `at`: a quoted field may hold the delimiter, quotes doubled and
// line ends. Empty when the text is used up.
std::optional<std::vector<std::string>> next_record(const std::string& text, std::size_t& at, char delimiter) {
    // Tells the end of the text from a blank line, which gives one empty field instead.
    if (at >= text.size()) return std::nullopt;
    // Starting with one field and adding one per delimiter keeps empty fields: "a,,b" gives three
    // and "a," gives two.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (quoted) {
            if (c != '"') {
                fields.back().push_back(c);
            } else if (at + 1 < text.size() && text[at + 1] == '"') {
                // A doubled quote stands for one, so "a""b" in quotes reads as a"b; the extra step
                // skips the second.
                fields.back().push_back('"');
                ++at;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == delimiter) {
            fields.emplace_back();
        } else if (c == '\n') {
            // The break skips the loop's own step. Without this one, the next call would stop at
            // the same line end again and the caller's loop would never finish.
            ++at;
            break;
        } else if (c != '\r') {
            // Outside quotes a carriage return is dropped, so both kinds of line end read alike.
            fields.back().push_back(c);
        }
    }
    return fields;
}

}  // namespace

NameTable read_name_table(const std::string& path) {
    NameTable table;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        table.error = "cannot be opened";
        return table;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        table.error = "cannot be read";
        return table;
    }
    // Left in place, the mark would become part of the first column's name, which then would not
    // match.
    std::size_t at = text.starts_with(rules::byte_order_mark) ? rules::byte_order_mark.size() : 0;
    // The header's first delimiter tells the table's: "stem;sample;..." or "stem,sample,...".
    const std::size_t line_end = std::min(text.find('\n', at), text.size());
    const std::string_view header(text.data() + at, line_end - at);
    // A sign that is absent gives npos, the largest position, so the one present wins; with
    // neither, the comma is taken.
    const char delimiter = header.find(';') < header.find(',') ? ';' : ',';
    // Also moves `at` past the header, to the first row.
    const auto columns = next_record(text, at, delimiter);
    auto column = [&](std::string_view name) -> std::ptrdiff_t {
        if (!columns) return -1;
        const auto found = std::find(columns->begin(), columns->end(), name);
        return found == columns->end() ? -1 : found - columns->begin();
    };
    // Only age may be missing: its -1 makes field() return empty text, as it does for a row too
    // short.
    const std::ptrdiff_t stem = column("stem"), sample = column("sample"), age = column("age");
    if (stem < 0 || sample < 0) {
        table.error = "has no header of a stem table (the columns stem and sample)";
        return table;
    }
    while (const auto row = next_record(text, at, delimiter)) {
        auto field = [&](std::ptrdiff_t k) {
            return k >= 0 && static_cast<std::size_t>(k) < row->size() ? (*row)[static_cast<std::size_t>(k)]
                                                                       : std::string();
        };
        if (row->size() == 1 && row->front().empty()) continue;  // a blank line
        SampleName name{field(sample), field(age)};
        // "12,5" becomes "12.5". In a comma-separated table the age stays as typed.
        if (delimiter == ';') std::replace(name.age.begin(), name.age.end(), ',', '.');
        // emplace keeps the first row of a repeated stem and ignores later ones.
        table.by_stem.emplace(field(stem), std::move(name));
    }
    return table;
}

}  // namespace stats
