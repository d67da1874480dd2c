// Formatted input: columns past the end of a line read as blanks; the rest of a line is skipped.
#include "formatted_reader.h"

#include <algorithm>
#include <cstring>

#include "edit_input.h"
#include "io_error.h"

namespace recordio {

FormattedReader::FormattedReader(Unit& unit, const Format& format) : unit_(unit), walker_(format) {
    fetch();
    first_line_ = unit_.line_number();
}

void FormattedReader::fetch() {
    if (!unit_.next_line(line_)) {
        if (unit_.read_error() != 0) fail_system(op::read, unit_.read_error());
        fail_end_of_file(op::fmt);
    }
    pos_ = 0;
}

void FormattedReader::next_record() { fetch(); }

const EditDescriptor& FormattedReader::data_edit(Edit expected) {
    const EditDescriptor& e = walker_.next_data_edit(*this);
    if (e.kind != expected) fail(op::fmt, message::item_mismatch);
    return e;
}

std::string_view FormattedReader::take_a(std::size_t item_length) {
    const EditDescriptor& e = data_edit(Edit::A);
    width_ = e.width == 0 ? item_length : static_cast<std::size_t>(e.width);
    const std::string_view text = line_.text;
    const std::string_view columns = pos_ < text.size() ? text.substr(pos_, width_) : std::string_view{};
    pos_ += width_;
    return columns;
}

void FormattedReader::store_a(std::string_view columns, char* field, std::size_t n) const {
    // The w columns, blank beyond the end of the line.
    auto column = [&](std::size_t i) { return i < columns.size() ? columns[i] : ' '; };
    if (width_ >= n) {
        for (std::size_t i = 0; i < n; ++i) field[i] = column(width_ - n + i);
    } else {
        for (std::size_t i = 0; i < n; ++i) field[i] = i < width_ ? column(i) : ' ';
    }
}

void FormattedReader::get(float& item) {
    const EditDescriptor& e = data_edit(Edit::F);
    const std::string_view text = line_.text;
    std::string_view field = pos_ < text.size() ? text.substr(pos_, static_cast<std::size_t>(e.width)) : std::string_view{};
    std::size_t used = static_cast<std::size_t>(e.width);
    // A comma ends the field early; the next field begins after it.
    if (const std::size_t comma = field.find(','); comma != std::string_view::npos) {
        field = field.substr(0, comma);
        used = comma + 1;
    }
    pos_ += used;
    if (!parse_f_field(field, e.digits, item)) fail(op::fmt, message::unexpected_character);
}

void FormattedReader::end(IoStatus& status) {
    walker_.finish(*this);
    status.first_line = first_line_;
    status.last_line = unit_.line_number();
}

}  // namespace recordio
