// List-directed input: blanks, tabs, line ends or one comma separate values; r*c repeats.
#include "list_reader.h"

#include "edit_input.h"
#include "io_error.h"

namespace recordio {

namespace {
constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }
constexpr bool ends_value(char c) { return is_blank(c) || c == ',' || c == '/'; }
}  // namespace

ListReader::ListReader(Unit& unit) : unit_(unit) {}

// After a value: blanks on the same line, then at most one comma belong to its separator.
// A line end is a separator too, so a comma that begins the next line stands for a null.
void ListReader::skip_separator() {
    const std::string_view text = line_.text;
    while (pos_ < text.size() && is_blank(text[pos_])) ++pos_;
    if (pos_ < text.size() && text[pos_] == ',') ++pos_;
}

bool ListReader::next() {
    if (quit_) return false;
    if (repeat_left_ > 0) {
        --repeat_left_;
        if (repeated_.empty()) return false;
        token_ = repeated_;
        return true;
    }
    for (;;) {
        if (!have_line_) {
            if (!unit_.next_line(line_)) {
                if (unit_.read_error() != 0) fail_system(op::read, unit_.read_error());
                fail_end_of_file(op::list_in);
            }
            have_line_ = true;
            pos_ = 0;
        }
        const std::string_view text = line_.text;
        while (pos_ < text.size() && is_blank(text[pos_])) ++pos_;
        if (pos_ == text.size()) {
            have_line_ = false;
            continue;
        }
        if (first_line_ == 0) first_line_ = unit_.line_number();
        if (text[pos_] == ',') {
            ++pos_;
            return false;
        }
        if (text[pos_] == '/') {
            quit_ = true;
            return false;
        }
        break;
    }
    const std::string_view text = line_.text;
    const std::size_t start = pos_;
    while (pos_ < text.size() && !ends_value(text[pos_])) ++pos_;
    std::string_view token = text.substr(start, pos_ - start);
    skip_separator();

    const std::size_t star = token.find('*');
    if (star == std::string_view::npos) {
        token_ = token;
        return true;
    }
    // r*c stands for r copies of c, r* for r null values.
    long count = 0;
    for (std::size_t i = 0; i < star; ++i) {
        if (token[i] < '0' || token[i] > '9') invalid(false);
        count = count * 10 + (token[i] - '0');
        if (count > 1'000'000'000) invalid(false);
    }
    if (count == 0) invalid(false);
    repeated_ = token.substr(star + 1);
    repeat_left_ = count - 1;
    if (repeated_.empty()) return false;
    token_ = repeated_;
    return true;
}

void ListReader::invalid(bool integer_expected) const {
    if (integer_expected) fail(op::invalid_integer, message::unexpected_character);
    fail(op::invalid_number, message::incomprehensible);
}

void ListReader::get(std::int32_t& item) {
    if (!next()) return;
    std::int32_t value = 0;
    switch (parse_list_integer(token_, value)) {
        case ValueError::none:
            item = value;
            return;
        case ValueError::bad_integer:
            invalid(true);
        case ValueError::incomprehensible:
            invalid(false);
    }
}

void ListReader::get(float& item) {
    if (next() && parse_list_real(token_, item) != ValueError::none) invalid(false);
}

void ListReader::end(IoStatus& status) {
    status.first_line = first_line_;
    status.last_line = unit_.line_number();
    if (have_line_) {
        const std::string_view rest = line_.text.substr(pos_);
        status.discarded_values = rest.find_first_not_of(" \t") != std::string_view::npos;
    }
    have_line_ = false;
}

}  // namespace recordio
