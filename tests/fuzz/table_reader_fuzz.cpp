// Fuzz target: xyprep's table reader against a naive split, on tables without quotes.
//
// The first byte picks the delimiter (or that it is found from the header); the rest is the
// table, written to a file. Whatever the bytes, the reader ends with rows or an error, its line
// numbers rise, and no field exceeds its bound. A table without a quote must give exactly the
// rows of a naive reading: lines split at "\n" (a CR before it dropped), blank lines passed
// over, fields split at the delimiter (or at runs of blanks) and trimmed of blanks and tabs. The
// table is one encoding, decided by its first byte above 0x7F: UTF-8 when that byte starts a
// valid sequence (or after a UTF-8 byte-order mark), and then any byte that is not UTF-8 is an
// error; otherwise Windows-1252, the naive reading made of its UTF-8 form.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "table_reader.h"
#include "rules/text_encoding.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "table reader: %s\n", what);
    std::abort();
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::vector<std::string> naive_split(std::string_view line, prep::Delimiter d) {
    std::vector<std::string> fields;
    if (d == prep::Delimiter::blanks) {
        std::string_view rest = trim(line);
        for (;;) {
            const std::size_t end = rest.find_first_of(" \t");
            fields.emplace_back(rest.substr(0, end));
            if (end == std::string_view::npos) break;
            rest = trim(rest.substr(end));
        }
        return fields;
    }
    const char c = d == prep::Delimiter::comma ? ',' : d == prep::Delimiter::semicolon ? ';' : '\t';
    for (;;) {
        const std::size_t end = line.find(c);
        fields.emplace_back(trim(line.substr(0, end)));
        if (end == std::string_view::npos) break;
        line.remove_prefix(end + 1);
    }
    return fields;
}

// Every byte above 0x7F, for find_first_of.
std::string_view high_bytes() {
    static const std::string bytes = [] {
        std::string b;
        for (int c = 0x80; c <= 0xFF; ++c) b.push_back(static_cast<char>(c));
        return b;
    }();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::optional<prep::Delimiter> given =
        data[0] % 5 == 4 ? std::nullopt : std::optional<prep::Delimiter>(static_cast<prep::Delimiter>(data[0] % 5));
    const std::string_view table(reinterpret_cast<const char*>(data) + 1, size - 1);

    char path[] = "/tmp/table_reader_fuzz_XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) fail("no temporary file");
    if (::write(fd, table.data(), table.size()) != static_cast<ssize_t>(table.size())) fail("temporary file");
    ::close(fd);

    prep::TableReader reader(path);
    std::vector<prep::Row> rows;
    prep::Row row;
    if (reader.read_header(given, row)) {
        rows.push_back(row);
        while (reader.next(row)) {
            if (row.line <= rows.back().line) fail("line numbers do not rise");
            rows.push_back(row);
        }
    }
    ::unlink(path);
    for (const prep::Row& r : rows) {
        for (const std::string& f : r.fields) {
            if (f.size() > prep::TableReader::max_row_bytes) fail("a field beyond the bound");
        }
    }

    std::string_view body = table;
    if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
    if (table.find('"') != std::string_view::npos || body.starts_with("\xFF\xFE") || body.starts_with("\xFE\xFF") ||
        table.find('\0') != std::string_view::npos) {
        return 0;
    }
    const bool marked = table.starts_with("\xEF\xBB\xBF");
    std::string decoded;
    if (const std::size_t high = body.find_first_of(high_bytes()); marked || high != std::string_view::npos) {
        const bool utf8 = marked || rules::utf8_sequence(body.substr(high)) > 0;
        if (!marked && !utf8 && high + 4 > body.size()) return 0;  // a sequence cut by the file's end
        if (utf8 && !rules::is_utf8(body)) {
            if (reader.error().empty()) fail("a byte that is not UTF-8 after UTF-8 text, without an error");
            return 0;
        }
        if (!utf8) {
            decoded = rules::windows_1252_text(body);
            // A line within the bound as bytes but beyond it once decoded is the reader's to judge.
            if (decoded.size() > prep::TableReader::max_row_bytes) return 0;
            body = decoded;
        }
    }
    std::vector<prep::Row> model;
    std::optional<prep::Delimiter> delimiter = given;
    std::int64_t line = 0;
    bool too_long = false;
    while (!body.empty()) {
        const std::size_t end = body.find('\n');
        std::string_view text = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
        ++line;
        if (text.size() > prep::TableReader::max_row_bytes) {
            too_long = true;
            break;
        }
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (trim(text).empty()) continue;
        if (!delimiter) delimiter = prep::detect_delimiter(text);
        model.push_back(prep::Row{line, naive_split(text, *delimiter)});
    }
    if (too_long) {
        if (reader.error().find("is longer than") == std::string::npos) fail("a line beyond the bound is not an error");
        return 0;
    }
    if (model.empty()) {
        if (reader.error() != "holds no header line" || !rows.empty()) fail("a blank table not called headerless");
        return 0;
    }
    if (!reader.error().empty()) fail("an error where the naive reading has none");
    if (rows.size() != model.size()) fail("a different number of rows");
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (rows[k].line != model[k].line) fail("a row at another line");
        if (rows[k].fields != model[k].fields) fail("a row split otherwise");
    }
    return 0;
}
