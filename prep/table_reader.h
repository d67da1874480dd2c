// Splitting a delimited text table into rows of fields: delimiter, quotes, byte-order mark, line limits.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "block_digest.h"

namespace prep {

// How the fields of a row are separated. Blanks: one or more blanks or tabs, as a text file of
// aligned columns has them.
enum class Delimiter { comma, semicolon, tab, blanks };

std::string_view delimiter_name(Delimiter d);
// "," ";" "tab" "blanks" as given on the command line.
std::optional<Delimiter> delimiter_from_name(std::string_view name);
// The delimiter that the header line uses most (outside quotes); blanks when it has none of
// tab, semicolon or comma.
Delimiter detect_delimiter(std::string_view header);

struct Row {
    std::int64_t line = 0;  // the line where the row starts (from 1)
    std::vector<std::string> fields;
};

// A row whose fields are views into the reader's own storage, valid until its next call: the
// rows of a large table are taken apart without a copy of the line or of a field.
struct RowView {
    std::int64_t line = 0;
    std::vector<std::string_view> fields;
};

// Written here rather than taken from a library: the columns are chosen at run time by name or
// by number, the delimiter is found from the header or is a run of blanks, decimal commas and a
// byte-order mark are part of the input, and the same code builds for Windows with mingw-w64.
// Reads a table one row at a time. A row is one line, or several when a quoted field holds a
// line end. Fields are trimmed of surrounding blanks unless quoted; a doubled quote inside
// quotes is one quote. Memory is bounded: a row longer than max_row_bytes is an error.
// Aligned to a cache line, and so filling whole lines: its position in the block changes at
// every row on the reading thread, and no object of the survey's shares a line with it.
class alignas(64) TableReader {
public:
    static constexpr std::size_t max_row_bytes = std::size_t{1} << 20;

    static constexpr std::size_t block_bytes = std::size_t{64} << 10;

    // Opens the file; error() says why when it cannot be read. A UTF-8 byte-order mark at its
    // start is skipped (and noted); a UTF-16 one is an error, as the fields would not be text.
    // The file is read once from its start, in blocks, so a pipe loses no byte to the probe.
    // digest, when given, takes every byte read (the table's SHA-256 on a thread of its own).
    explicit TableReader(const std::string& path, BlockDigest* digest = nullptr);

    // The first non-blank line split by the delimiter found in it (or the one given).
    bool read_header(std::optional<Delimiter> given, Row& header);
    // The next row that holds anything: false at the end of the file or on an error.
    bool next(Row& row);
    // The same row as views: a line without quotes is split where it lies in the block; one
    // with quotes is copied and split by the full rules above.
    bool next(RowView& row);

    const std::string& error() const { return error_; }
    bool had_bom() const { return had_bom_; }
    Delimiter delimiter() const { return delimiter_; }

private:
    // The next physical line without its line end; false at the end of the file or on an error.
    bool next_line(std::string& line);
    // The same line as a view into the block, or into `copy` when it does not fit in one block.
    bool next_line_view(std::string_view& line, std::string& copy);
    // Splits a line that holds no quote; false, with the row unfinished, when it holds one.
    bool split_plain(std::string_view text, RowView& row) const;
    bool split(std::string& text, Row& row);
    // The next block into the buffer; false at the end or on a read error (then error_ is set).
    bool fill();

    std::ifstream in_;
    std::vector<char> block_;
    std::size_t at_ = 0, end_ = 0;
    std::string path_;
    std::string error_;
    Delimiter delimiter_ = Delimiter::comma;
    std::int64_t line_ = 0;
    bool had_bom_ = false;
    BlockDigest* digest_ = nullptr;
    std::string quoted_text_;  // a line with quotes, and its row, for next(RowView&)
    Row quoted_row_;
};

}  // namespace prep
