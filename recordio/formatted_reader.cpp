// Formatted input: columns past the end of a line read as blanks; the rest of a line is skipped.
#include "formatted_reader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "edit_input.h"
#include "io_error.h"
#include "runtime.h"

namespace recordio {

FormattedReader::FormattedReader(Unit& unit, const Format& format) : unit_(unit), walker_(format) {
    StatementState& state = statement_state();
    state.format = &format;
    state.list_directed = false;
    state.reading = true;
}

bool FormattedReader::fetch() {
    if (!unit_.next_line(line_)) {
        if (unit_.read_error() != 0) fatal_system_error(op::read, unit_.read_error(), unit_);
        ended_ = true;
        return false;
    }
    pos_ = 0;
    return true;
}

bool FormattedReader::start() {
    // A READ that begins where an earlier one met the end of the file fails at its start.
    const bool already_at_end = unit_.at_end();
    if (fetch()) return true;
    end_of_file_op_ = already_at_end ? op::read_start : op::fmt;
    return false;
}

void FormattedReader::next_record() {
    if (!fetch()) end_of_file_op_ = op::fmt;
}

bool FormattedReader::take_a(std::size_t item_length, std::string_view& columns) {
    const EditDescriptor& e = walker_.next_data_edit(*this);
    if (ended_) return false;
    if (e.kind != Edit::A) throw std::invalid_argument("item does not match its edit descriptor");
    width_ = e.width == 0 ? item_length : static_cast<std::size_t>(e.width);
    const std::string_view text = line_.text;
    columns = pos_ < text.size() ? text.substr(pos_, width_) : std::string_view{};
    pos_ += width_;
    return true;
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

bool FormattedReader::get(float& item) {
    const EditDescriptor& e = walker_.next_data_edit(*this);
    if (ended_) return false;
    if (e.kind != Edit::F) throw std::invalid_argument("item does not match its edit descriptor");
    const std::string_view text = line_.text;
    std::string_view field = pos_ < text.size() ? text.substr(pos_, static_cast<std::size_t>(e.width)) : std::string_view{};
    std::size_t used = static_cast<std::size_t>(e.width);
    // A comma ends the field early; the next field begins after it.
    if (const std::size_t comma = field.find(','); comma != std::string_view::npos) {
        field = field.substr(0, comma);
        used = comma + 1;
    }
    pos_ += used;
    if (!parse_f_field(field, e.digits, item)) fatal_error(op::fmt, message::unexpected_character, unit_);
    return true;
}

void FormattedReader::end() {
    walker_.finish(*this);
    statement_state().format = nullptr;
}

}  // namespace recordio
