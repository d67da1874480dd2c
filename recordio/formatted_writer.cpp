// Formatted output: no carriage-control column, the format followed exactly.
#include "formatted_writer.h"

#include <stdexcept>

#include "edit_output.h"
#include "io_error.h"
#include "runtime.h"

namespace recordio {

FormattedWriter::FormattedWriter(Unit& unit, const Format& format)
    : unit_(unit), walker_(format), line_(record_buffer()) {
    line_.clear();
}

const EditDescriptor& FormattedWriter::data_edit(Edit expected) {
    const EditDescriptor& e = walker_.next_data_edit(*this);
    if (e.kind != expected) fail(op::fmt, message::item_mismatch);
    if (pending_skip_ > 0) {
        line_.append(static_cast<std::size_t>(pending_skip_), ' ');
        pending_skip_ = 0;
    }
    return e;
}

void FormattedWriter::put_chars(std::string_view item) {
    const EditDescriptor& e = data_edit(Edit::A);
    append_a(line_, item, e.width);
}

void FormattedWriter::put_integer(std::int32_t item) {
    const EditDescriptor& e = data_edit(Edit::I);
    append_i(line_, item, e.width);
}

void FormattedWriter::put_real(float item) {
    const EditDescriptor& e = data_edit(Edit::F);
    append_f(line_, item, e.width, e.digits);
}

void FormattedWriter::literal(std::string_view text) {
    if (pending_skip_ > 0) {
        line_.append(static_cast<std::size_t>(pending_skip_), ' ');
        pending_skip_ = 0;
    }
    line_.append(text);
}

void FormattedWriter::skip(int columns) { pending_skip_ += columns; }

void FormattedWriter::next_record() {
    write_line();
    pending_skip_ = 0;
}

void FormattedWriter::write_line() {
    if (const int error = unit_.write_record(line_)) fail_system(op::write, error);
    line_.clear();
}

void FormattedWriter::end() {
    walker_.finish(*this);
    write_line();
    if (unit_.flushes_each_statement()) {
        if (const int error = unit_.flush()) fail_system(op::write, error);
    }
}

}  // namespace recordio
