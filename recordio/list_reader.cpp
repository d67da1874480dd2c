// List-directed input: blanks, tabs, line ends or one comma separate values; r*c repeats.
#include "list_reader.h"

#include "edit_input.h"
#include "io_error.h"
#include "runtime.h"

namespace recordio {

namespace {
constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }
constexpr bool ends_value(char c) { return is_blank(c) || c == ',' || c == '/'; }
}  // namespace

ListReader::ListReader(Unit& unit) : unit_(unit) {
    StatementState& state = statement_state();
    state.format = nullptr;
    state.list_directed = true;
    state.reading = true;
}

// After a value: blanks on the same line, then at most one comma belong to its separator.
// A line end is a separator too, so a comma that begins the next line stands for a null.
void ListReader::skip_separator() {
    const std::string_view text = line_.text;
    while (pos_ < text.size() && is_blank(text[pos_])) ++pos_;
    if (pos_ < text.size() && text[pos_] == ',') ++pos_;
}

ListReader::Next ListReader::next() {
    if (quit_) return Next::null;
    if (repeat_left_ > 0) {
        --repeat_left_;
        if (repeated_.empty()) return Next::null;
        token_ = repeated_;
        return Next::value;
    }
    for (;;) {
        if (!have_line_) {
            if (!unit_.next_line(line_)) {
                if (unit_.read_error() != 0) fatal_system_error(op::read, unit_.read_error(), unit_);
                return Next::end_of_file;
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
        if (text[pos_] == ',') {
            ++pos_;
            return Next::null;
        }
        if (text[pos_] == '/') {
            quit_ = true;
            return Next::null;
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
        return Next::value;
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
    if (repeated_.empty()) return Next::null;
    token_ = repeated_;
    return Next::value;
}

void ListReader::invalid(bool integer_expected) const {
    if (integer_expected) fatal_error(op::invalid_integer, message::unexpected_character, unit_);
    fatal_error(op::invalid_number, message::incomprehensible, unit_);
}

bool ListReader::advance(bool& has_value) {
    const Next next_value = next();
    has_value = next_value == Next::value;
    return next_value != Next::end_of_file;
}

bool ListReader::get(std::int32_t& item) {
    bool has_value = false;
    if (!advance(has_value)) return false;
    if (!has_value) return true;
    std::int32_t value = 0;
    switch (parse_list_integer(token_, value)) {
        case ValueError::none:
            item = value;
            return true;
        case ValueError::bad_integer:
            invalid(true);
        case ValueError::incomprehensible:
            invalid(false);
    }
    return true;
}

bool ListReader::get(float& item) {
    bool has_value = false;
    if (!advance(has_value)) return false;
    if (has_value && parse_list_real(token_, item) != ValueError::none) invalid(false);
    return true;
}

void ListReader::end() { have_line_ = false; }

}  // namespace recordio
