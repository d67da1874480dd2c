// Splitting a delimited text table into rows of fields: delimiter, quotes, byte-order mark, line limits.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "block_digest.h"
#include "rules/text_encoding.h"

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
    // The rows are UTF-8 whatever the file's encoding: a table is one encoding, decided by its
    // first byte above 0x7F. When that byte starts valid UTF-8 (or a byte-order mark says UTF-8),
    // the table is UTF-8 and a later byte that is not is an error naming both lines; when it does
    // not, the table is Windows-1252 from that byte on, and everything before it was ASCII, which
    // reads the same in both. So the decision needs no look ahead and no second read.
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
    // What the bytes read so far were taken to be (final once the reader has met the end).
    rules::TextEncoding encoding() const { return encoding_; }

private:
    // The next physical line without its line end; false at the end of the file or on an error.
    bool next_line(std::string& line);
    // The same line as a view into the block, or into `copy` when it does not fit in one block.
    bool next_line_view(std::string_view& line, std::string& copy);
    // Splits a line that holds no quote; false, with the row unfinished, when it holds one.
    bool split_plain(std::string_view text, RowView& row) const;
    bool split(std::string& text, Row& row);
    // More text into the block; false at the end or on an error (then error_ is set), or when
    // the block has no room (block_full, which the callers test first).
    bool fill();
    bool block_full() const { return at_ == 0 && block_.size() - end_ < max_utf8_bytes; }
    // The next bytes of the file into raw_; false at its end or on a read error.
    bool read_raw();
    // Bytes of raw_ decoded into the block, as many as there is room for: the bytes written.
    std::size_t decode_into_block();
    // The line of the table where the byte raw_[raw_at] lies.
    std::int64_t line_of_raw(std::size_t raw_at) const;

    static constexpr std::size_t max_utf8_bytes = 4;

    std::ifstream in_;
    // The file's bytes as read (raw_at_ to raw_end_ not yet decoded), then the text as UTF-8.
    std::vector<char> raw_;
    std::size_t raw_at_ = 0, raw_end_ = 0;
    bool raw_ended_ = false;
    rules::TextEncoding encoding_ = rules::TextEncoding::ascii;
    std::int64_t first_utf8_line_ = 0;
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
