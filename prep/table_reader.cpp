// The table's rows read line by line with a bound on each, quotes and delimiters taken apart by hand.
#include "table_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace prep {

namespace {

// Space and tab alone count as blank, whatever the locale, so a carriage return or a no-break
// space in the middle of a line stays part of its field.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    std::size_t from = 0, to = s.size();
    while (from < to && is_blank(s[from])) ++from;
    while (to > from && is_blank(s[to - 1])) --to;
    // A text of blanks alone ends with from == to and gives an empty view that still points into
    // the caller's storage, so no copy is made and the view lives as long as that storage.
    return {s.data() + from, to - from};
}

// The bytes from..to of the text, trimmed (the positions are known to lie within it).
std::string_view trimmed_part(std::string_view text, std::size_t from, std::size_t to) {
    return trim({text.data() + from, to - from});
}

// The bytes of the word equal to c, each marked by its high bit; exact, as no carry crosses from
// one byte to the next.
std::uint64_t bytes_equal(std::uint64_t word, char c) {
    constexpr std::uint64_t ones = 0x0101010101010101, low7 = 0x7F7F7F7F7F7F7F7F;
    // XOR turns each byte equal to c into 0. Adding 0x7F to the low seven bits then sets the high
    // bit of every byte whose low bits are not 0, and the sum is at most 0xFE. With c = ','
    // (0x2C), a byte 0x2C becomes 0x00, then 0x7F, and inverted 0x80; a byte 0x2D becomes 0x01,
    // then 0x80, and with low7 0xFF, inverted 0x00.
    const std::uint64_t x = word ^ (ones * static_cast<unsigned char>(c));
    return ~(((x & low7) + low7) | x | low7);
}

// For blanks this gives the space alone; the splitting code tests is_blank in that mode, so that
// tabs and runs of blanks separate fields too.
char delimiter_char(Delimiter d) {
    switch (d) {
        case Delimiter::comma: return ',';
        case Delimiter::semicolon: return ';';
        case Delimiter::tab: return '\t';
        case Delimiter::blanks: return ' ';
    }
    return ',';
}

}  // namespace

// Comma and semicolon come with quotes around them, for display: delimiter_from_name takes them
// bare and would not accept these two texts back.
std::string_view delimiter_name(Delimiter d) {
    switch (d) {
        case Delimiter::comma: return "\",\"";
        case Delimiter::semicolon: return "\";\"";
        case Delimiter::tab: return "tab";
        case Delimiter::blanks: return "blanks";
    }
    return "";
}

std::optional<Delimiter> delimiter_from_name(std::string_view name) {
    if (name == "," || name == "comma") return Delimiter::comma;
    if (name == ";" || name == "semicolon") return Delimiter::semicolon;
    if (name == "tab" || name == "\t") return Delimiter::tab;
    if (name == "blanks" || name == " ") return Delimiter::blanks;
    return std::nullopt;
}

Delimiter detect_delimiter(std::string_view header) {
    // Tab first, then semicolon, then comma on a tie: a semicolon table's names may hold commas.
    constexpr std::array<Delimiter, 3> order{Delimiter::tab, Delimiter::semicolon, Delimiter::comma};
    std::array<std::size_t, 3> counts{};
    bool quoted = false;
    for (const char c : header) {
        // A doubled quote flips the state twice and so leaves it as it was. In "x,y";z the comma
        // lies inside quotes, and one semicolon is counted.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        for (std::size_t k = 0; k < order.size(); ++k) {
            if (c == delimiter_char(order[k])) ++counts[k];
        }
    }
    std::size_t best = 0;
    for (std::size_t k = 1; k < order.size(); ++k) {
        // The strict comparison makes the earlier entry of the order win a tie: two semicolons and
        // two commas give semicolon.
        if (counts[k] > counts[best]) best = k;
    }
    return counts[best] > 0 ? order[best] : Delimiter::blanks;
}

TableReader::TableReader(const std::string& path, BlockDigest* digest)
    : in_(path, std::ios::binary), raw_(block_bytes), block_(block_bytes), path_(path), digest_(digest) {
    if (!in_) {
        error_ = "cannot be opened for reading";
        return;
    }
    // The start is probed in the first bytes read: nothing is read twice or sought back.
    while (raw_end_ < 3 && read_raw()) {
    }
    // The loop above also ends on a file shorter than three bytes; that is no error, and the
    // starts_with tests below simply fail on the short text.
    if (!error_.empty()) return;
    const std::string_view start(raw_.data(), raw_end_);
    if (start.starts_with("\xEF\xBB\xBF")) {
        had_bom_ = true;
        // The mark is stepped over here, after read_raw has already given its bytes to the digest,
        // so the hash still covers the whole file.
        raw_at_ = 3;
        // Setting the encoding now means that a later invalid byte is reported as an error instead
        // of turning the table into Windows-1252.
        encoding_ = rules::TextEncoding::utf8;
        first_utf8_line_ = 1;
    } else if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) {
        error_ = "is UTF-16 text (a byte-order mark FF FE or FE FF): save it as UTF-8 or plain text";
    }
}

// Needs free room behind the bytes not yet decoded: a read of zero bytes would look like the end
// of the file. The constructor calls it with fewer than three bytes held, fill() when at most a
// cut sequence is left.
bool TableReader::read_raw() {
    if (!error_.empty() || raw_ended_) return false;
    // A short last read still returns its bytes but leaves the stream no longer good, so the end
    // is noted one call later. decode_into_block relies on raw_ended_ to know that a cut sequence
    // will get no more bytes.
    if (!in_.good()) {
        raw_ended_ = true;
        return false;
    }
    if (raw_at_ > 0) {
        std::copy(raw_.begin() + static_cast<std::ptrdiff_t>(raw_at_), raw_.begin() + static_cast<std::ptrdiff_t>(raw_end_),
                  raw_.begin());
        raw_end_ -= raw_at_;
        raw_at_ = 0;
    }
    // istream::read turns a failing read of the system (the file buffer throws then) into badbit.
    in_.read(raw_.data() + raw_end_, static_cast<std::streamsize>(raw_.size() - raw_end_));
    const auto got = static_cast<std::size_t>(in_.gcount());
    // Just the bytes of this read are passed on; the tail moved to the front above was hashed when
    // it was first read.
    if (digest_ != nullptr && got > 0) digest_->add(std::string_view(raw_.data() + raw_end_, got));
    raw_end_ += got;
    if (in_.bad()) {
        error_ = "could not be read to its end";
        return false;
    }
    if (got == 0) raw_ended_ = true;
    return got > 0;
}

std::int64_t TableReader::line_of_raw(std::size_t raw_at) const {
    const auto newlines = [](const char* from, const char* to) { return std::count(from, to, '\n'); };
    return line_ + 1 + newlines(block_.data() + at_, block_.data() + end_) +
           newlines(raw_.data() + raw_at_, raw_.data() + raw_at);
}

// Appends at end_, behind text not yet handed out. The encoding starts as ASCII and changes at
// most once, to UTF-8 or to Windows-1252; after that the other one is no longer possible.
std::size_t TableReader::decode_into_block() {
    const std::size_t start = end_;
    while (raw_at_ < raw_end_) {
        const std::size_t room = block_.size() - end_;
        const char* from = raw_.data() + raw_at_;
        const std::size_t left = raw_end_ - raw_at_;
        // Tables are mostly ASCII: a run of it is copied at once, eight bytes tested at a time.
        const std::size_t most = std::min(left, room);
        std::size_t run = 0;
        for (std::uint64_t word; run + 8 <= most; run += 8) {
            std::memcpy(&word, from + run, 8);
            if ((word & 0x8080808080808080) != 0) break;
        }
        while (run < most && static_cast<unsigned char>(from[run]) < 0x80) ++run;
        if (run > 0) {
            std::memcpy(block_.data() + end_, from, run);
            end_ += run;
            raw_at_ += run;
            continue;
        }
        // A character is written whole or not at all, so four free bytes are asked for before one
        // beyond ASCII. The ASCII run above may fill the block to its last byte; with no room left
        // its length is 0 and the loop ends here.
        if (room < max_utf8_bytes) break;
        char* const out = block_.data() + end_;
        const auto byte = static_cast<unsigned char>(*from);
        if (encoding_ == rules::TextEncoding::windows_1252) {
            end_ += rules::windows_1252_to_utf8(byte, out);
            ++raw_at_;
            continue;
        }
        // A sequence that the read cut short waits for the next read.
        if (left < max_utf8_bytes && !raw_ended_) break;
        if (const std::size_t n = rules::utf8_sequence(std::string_view(from, left)); n > 0) {
            if (encoding_ == rules::TextEncoding::ascii) {
                encoding_ = rules::TextEncoding::utf8;
                first_utf8_line_ = line_of_raw(raw_at_);
            }
            std::memcpy(out, from, n);
            end_ += n;
            raw_at_ += n;
            continue;
        }
        if (encoding_ == rules::TextEncoding::utf8) {
            // Four characters, such as \xE9, and the closing zero.
            char shown[5];
            std::snprintf(shown, sizeof shown, "\\x%02X", byte);
            error_ = "line " + std::to_string(line_of_raw(raw_at_)) + ": a byte that is not UTF-8 (" + shown + "), " +
                     (had_bom_ ? std::string("though the table begins with a UTF-8 byte-order mark")
                               : "though line " + std::to_string(first_utf8_line_) + " holds UTF-8 text") +
                     ": a table is read in one encoding; save it again as UTF-8";
            break;
        }
        // The first byte above 0x7F, and not UTF-8: the bytes before it were ASCII, the same text
        // in Windows-1252, so the table is read as Windows-1252 from here on.
        encoding_ = rules::TextEncoding::windows_1252;
    }
    return end_ - start;
}

// Moves the text not yet handed out to the front of the block and decodes more behind it. Views
// into the block are invalid afterwards, and callers must take their pointers from at_ again.
bool TableReader::fill() {
    if (!error_.empty()) return false;
    if (at_ > 0) {
        std::copy(block_.begin() + static_cast<std::ptrdiff_t>(at_), block_.begin() + static_cast<std::ptrdiff_t>(end_),
                  block_.begin());
        end_ -= at_;
        at_ = 0;
    }
    for (;;) {
        const std::size_t written = decode_into_block();
        // The error is tested before the count: text decoded in the same pass ahead of a bad byte
        // is not handed out.
        if (!error_.empty()) return false;
        if (written > 0) return true;
        if (block_.size() - end_ < max_utf8_bytes) return false;
        // Nothing decoded: more bytes, or at the end the last ones, a cut sequence among them.
        if (!read_raw() && (!error_.empty() || raw_at_ == raw_end_)) return false;
    }
}

bool TableReader::next_line(std::string& line) {
    line.clear();
    if (!error_.empty()) return false;
    bool any = false;
    for (;;) {
        if (at_ == end_ && !fill()) {
            if (!error_.empty()) return false;
            break;
        }
        const char* from = block_.data() + at_;
        const auto* newline = static_cast<const char*>(std::memchr(from, '\n', end_ - at_));
        const std::size_t take = newline != nullptr ? static_cast<std::size_t>(newline - from) : end_ - at_;
        // Set even when take is 0, so an empty line counts as a line, while the end of the file
        // right after a line end does not.
        any = true;
        // Tested before the append, so the line in memory stays within 1,048,576 bytes however
        // long the file's line is.
        if (line.size() + take > max_row_bytes) {
            error_ = "line " + std::to_string(line_ + 1) + " is longer than " + std::to_string(max_row_bytes) +
                     " bytes: not a table of measurements";
            return false;
        }
        line.append(from, take);
        at_ += take;
        if (newline != nullptr) {
            ++at_;
            break;
        }
    }
    if (!any) return false;
    ++line_;
    // The carriage return is removed once the line is complete, so a CR and LF that fall into
    // different blocks are still handled.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool TableReader::next_line_view(std::string_view& line, std::string& copy) {
    if (!error_.empty()) return false;
    for (;;) {
        const char* from = block_.data() + at_;
        const auto* newline = static_cast<const char*>(std::memchr(from, '\n', end_ - at_));
        if (newline != nullptr) {
            line = std::string_view(from, static_cast<std::size_t>(newline - from));
            // Uses the length with any carriage return still in it; cutting that off first would
            // leave at_ one byte short, on the line feed.
            at_ += line.size() + 1;
            break;
        }
        // A line longer than the block: the copying reader with its own bound takes it.
        if (block_full()) {
            // at_ still stands at the start of the line, so nothing is lost by changing over.
            // next_line counts the line and removes its carriage return itself, hence the direct
            // return.
            if (!next_line(copy)) return false;
            line = copy;
            return true;
        }
        if (!fill()) {
            if (!error_.empty()) return false;
            if (at_ == end_) return false;
            // The last line, without a line end (fill moved nothing when it read nothing).
            line = std::string_view(block_.data() + at_, end_ - at_);
            at_ = end_;
            break;
        }
    }
    ++line_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}

bool TableReader::split_plain(std::string_view text, RowView& row) const {
    row.fields.clear();
    row.line = line_;
    if (delimiter_ == Delimiter::blanks) {
        if (text.find('"') != std::string_view::npos) return false;
        // Leading and trailing blanks would otherwise give an empty field at the start or the end
        // of an aligned row.
        text = trim(text);
        while (!text.empty()) {
            std::size_t n = 0;
            while (n < text.size() && !is_blank(text[n])) ++n;
            row.fields.push_back(text.substr(0, n));
            text.remove_prefix(n);
            while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
        }
        return true;
    }
    // Fields are short: eight bytes at a time are searched for the delimiter and a quote at
    // once, sooner than a call per field would find them.
    const char d = delimiter_char(delimiter_);
    std::size_t from = 0, i = 0;
    // On a little-endian machine the first character is the lowest byte of the word, so counting
    // zeros from the low end finds the hits in text order. Elsewhere the loop below does the whole
    // line.
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= text.size(); i += 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            // Clearing the lowest set bit moves on to the next hit. In ab,cd,ef the marks are bits
            // 23 and 47, and dividing by 8 gives positions 2 and 5.
            for (std::uint64_t hits = bytes_equal(word, d) | bytes_equal(word, '"'); hits != 0; hits &= hits - 1) {
                const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
                if (text[at] == '"') return false;
                row.fields.push_back(trimmed_part(text, from, at));
                from = at + 1;
            }
        }
    }
    // Takes the last bytes, fewer than eight after the word loop. from carries over, so a field
    // may begin in one word and end in a later one or here.
    for (; i < text.size(); ++i) {
        if (text[i] == d) {
            row.fields.push_back(trimmed_part(text, from, i));
            from = i + 1;
        } else if (text[i] == '"') {
            return false;
        }
    }
    // The last field has no delimiter after it: n delimiters give n + 1 fields, and 1,2, ends with
    // an empty third one.
    row.fields.push_back(trimmed_part(text, from, text.size()));
    return true;
}

// Splits one character at a time with a quote state. text is changed: it is trimmed for blanks,
// and grows by the following lines while a quote is open.
bool TableReader::split(std::string& text, Row& row) {
    row.fields.clear();
    // Taken before further lines are read, so a row over several lines keeps the number of its
    // first, also in the error messages below.
    row.line = line_;
    const char d = delimiter_char(delimiter_);
    std::string field;
    bool quoted = false, was_quoted = false;
    std::size_t i = 0;
    auto finish = [&] {
        row.fields.push_back(was_quoted ? field : std::string(trim(field)));
        field.clear();
        was_quoted = false;
    };
    if (delimiter_ == Delimiter::blanks) text = std::string(trim(text));
    for (;;) {
        if (i == text.size()) {
            if (!quoted) break;
            // A line end inside quotes belongs to the field: the row goes on on the next line.
            std::string more;
            if (!next_line(more)) {
                // An error that next_line has set, such as a line that is too long, is kept; only
                // a plain end of the file means an unclosed quote.
                if (error_.empty()) error_ = "line " + std::to_string(row.line) + ": a quote that is never closed";
                return false;
            }
            // >= leaves room for the line feed that is put between the two parts, so the joined
            // text is at most max_row_bytes long.
            if (text.size() + more.size() >= max_row_bytes) {
                error_ = "line " + std::to_string(row.line) + ": a quoted field longer than " +
                         std::to_string(max_row_bytes) + " bytes";
                return false;
            }
            text.append("\n").append(more);
            field.push_back('\n');
            ++i;
            continue;
        }
        const char c = text[i];
        if (quoted) {
            // Must come before the test for a closing quote: "a""b" gives a"b, while a quote
            // followed by anything else closes the field's quoted part.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field.push_back('"');
                i += 2;
                continue;
            }
            if (c == '"') {
                quoted = false;
            } else {
                field.push_back(c);
            }
            ++i;
            continue;
        }
        // A quote opens a quoted part only where the field so far is empty or blank; in 5"x it is
        // an ordinary character. The blanks before it are dropped, as finish does not trim a
        // quoted field.
        if (c == '"' && trim(field).empty()) {
            field.clear();
            quoted = was_quoted = true;
        } else if (delimiter_ == Delimiter::blanks ? is_blank(c) : c == d) {
            finish();
            if (delimiter_ == Delimiter::blanks) {
                while (i + 1 < text.size() && is_blank(text[i + 1])) ++i;
            }
        } else if (!(was_quoted && is_blank(c))) {
            field.push_back(c);
        }
        ++i;
    }
    finish();
    return true;
}

bool TableReader::read_header(std::optional<Delimiter> given, Row& header) {
    std::string line;
    while (next_line(line)) {
        // Skipped lines are still counted by next_line, so line numbers match the file.
        if (trim(line).empty()) continue;
        // Must be set before split, which reads delimiter_.
        delimiter_ = given ? *given : detect_delimiter(line);
        return split(line, header);
    }
    if (error_.empty()) error_ = "holds no header line";
    return false;
}

bool TableReader::next(Row& row) {
    std::string line;
    while (next_line(line)) {
        if (trim(line).empty()) continue;
        return split(line, row);
    }
    return false;
}

bool TableReader::next(RowView& row) {
    std::string_view line;
    while (next_line_view(line, quoted_text_)) {
        // Tabs are blanks here, so in a tab-separated table a line of tabs alone is skipped rather
        // than returned as a row of empty fields.
        if (trim(line).empty()) continue;
        if (split_plain(line, row)) return true;
        // split may read further lines, and that can move the block under the view, so the line is
        // copied first. A long line already lies in quoted_text_ and needs no copy.
        if (line.data() != quoted_text_.data()) quoted_text_.assign(line);
        if (!split(quoted_text_, quoted_row_)) return false;
        row.line = quoted_row_.line;
        // The views point into quoted_row_, a member, so they stay valid after the return, until a
        // later quoted row overwrites it.
        row.fields.assign(quoted_row_.fields.begin(), quoted_row_.fields.end());
        return true;
    }
    return false;
}

}  // namespace prep
