// Formatted input: columns past the end of a line read as blanks; the rest of a line is skipped.
#include "formatted_reader.h"

#include "edit_input.h"
#include "io_error.h"
#include "statement.h"

namespace recordio {

// Cuts input items out of the unit's current line. take asks the walker for the next edit, and the
// walker may call back skip or next_record, moving pos_ before the columns are chosen. end comes
// last, as it skips the rest of the record.
FormattedReader::FormattedReader(Unit& unit, const Format& format) : unit_(unit), walker_(format) {
    begin_record();
    first_line_ = unit_.line_number();
}

void FormattedReader::begin_record() {
    if (unit_.in_pos() == unit_.in_end() && !detail::read_more(unit_)) fail_end_of_file(op::fmt);
    pos_ = 0;
}

void FormattedReader::next_record() {
    unit_.skip_line();
    begin_record();
}

void FormattedReader::take(const InItem& item) {
    const EditDescriptor& edit = walker_.next_data_edit(*this);
    const std::size_t width = input_width(edit, item);
    const std::string_view line = unit_.line_columns(pos_ + width);
    // substr throws when pos_ lies beyond the line, so a short line gives an empty view instead.
    const std::string_view columns = pos_ < line.size() ? line.substr(pos_) : std::string_view{};
    pos_ += read_edit(columns, width, edit, item);
}

void FormattedReader::end(detail::Outcome& status) {
    walker_.finish(*this);
    status.first_line = first_line_;
    status.last_line = unit_.line_number();
    unit_.skip_line();
}

}  // namespace recordio
