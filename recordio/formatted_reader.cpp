// Formatted input: columns past the end of a line read as blanks; the rest of a line is skipped.
#include "formatted_reader.h"

#include "edit_input.h"
#include "io_error.h"

namespace recordio {

FormattedReader::FormattedReader(Unit& unit, const Format& format) : unit_(unit), walker_(format) {
    begin_record();
    first_line_ = unit_.line_number();
}

void FormattedReader::begin_record() {
    if (unit_.in_pos() == unit_.in_end() && !unit_.in_more()) {
        if (unit_.read_error() != 0) fail_system(op::read, unit_.read_error());
        fail_end_of_file(op::fmt);
    }
    pos_ = 0;
}

void FormattedReader::next_record() {
    unit_.skip_line();
    begin_record();
}

const EditDescriptor& FormattedReader::data_edit(Edit expected) {
    const EditDescriptor& e = walker_.next_data_edit(*this);
    if (e.kind != expected) fail(op::fmt, message::item_mismatch);
    return e;
}

std::string_view FormattedReader::columns(std::size_t width) {
    const std::string_view line = unit_.line_columns(pos_ + width);
    return pos_ < line.size() ? line.substr(pos_) : std::string_view{};
}

std::string_view FormattedReader::take_a(std::size_t item_length) {
    const EditDescriptor& e = data_edit(Edit::A);
    width_ = e.width == 0 ? item_length : static_cast<std::size_t>(e.width);
    const std::string_view taken = columns(width_);
    pos_ += width_;
    return taken;
}

void FormattedReader::store_a(std::string_view taken, char* field, std::size_t n) const {
    // The w columns, blank beyond the end of the line.
    auto column = [&](std::size_t i) { return i < taken.size() ? taken[i] : ' '; };
    if (width_ >= n) {
        for (std::size_t i = 0; i < n; ++i) field[i] = column(width_ - n + i);
    } else {
        for (std::size_t i = 0; i < n; ++i) field[i] = i < width_ ? column(i) : ' ';
    }
}

void FormattedReader::get(float& item) {
    const EditDescriptor& e = data_edit(Edit::F);
    std::string_view field = columns(static_cast<std::size_t>(e.width));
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
    unit_.skip_line();
}

}  // namespace recordio
