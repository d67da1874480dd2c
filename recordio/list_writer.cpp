// List-directed output: every line begins with a blank and no item is split across lines.
#include "list_writer.h"

#include "edit_output.h"
#include "io_error.h"
#include "runtime.h"

namespace recordio {

ListWriter::ListWriter(Unit& unit) : unit_(unit), line_(record_buffer()) {
    line_.clear();
}

void ListWriter::make_room(std::size_t item_length) {
    if (!line_.empty() && line_.size() + item_length >= line_limit) write_line();
}

void ListWriter::put_chars(std::string_view item) {
    make_room(item.size());
    if (line_.empty()) line_ += ' ';
    line_.append(item);
}

void ListWriter::put_integer(std::int32_t item) {
    char digits[24];
    const std::int64_t value = item;
    const std::size_t n = integer_digits(value < 0 ? -value : value, digits);
    make_room(n);  // only the digits count, not the blank and the sign
    line_ += ' ';
    if (value < 0) line_ += '-';
    line_.append(digits, n);
}

void ListWriter::put_real(float item) {
    char text[list_real_capacity];
    const std::size_t n = list_real_text(item, text);
    make_room(n);
    line_.append(text, n);
}

void ListWriter::write_line() {
    if (const int error = unit_.write_record(line_)) fail_system(op::write, error);
    line_.clear();
}

void ListWriter::end() {
    write_line();
    if (unit_.flushes_each_statement()) {
        if (const int error = unit_.flush()) fail_system(op::write, error);
    }
}

}  // namespace recordio
