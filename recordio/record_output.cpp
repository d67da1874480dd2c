// Records of a WRITE reach the unit whole; a failure to write them fails the statement.
#include "record_output.h"

#include "io_error.h"
#include "runtime.h"

namespace recordio {

RecordOutput::RecordOutput(Unit& unit) : unit_(unit), buffer_(record_buffer()) {}

void RecordOutput::grow(std::size_t size) {
    buffer_.resize(size < 2 * buffer_.size() ? 2 * buffer_.size() : size + 256);
}

void RecordOutput::emit() {
    if (const int error = unit_.write_record(std::string_view(buffer_.data(), size_))) fail_system(op::write, error);
    size_ = 0;
}

void RecordOutput::emit_times(std::size_t count) {
    if (const int error = unit_.write_copies(std::string_view(buffer_.data(), size_), count)) {
        fail_system(op::write, error);
    }
    size_ = 0;
}

void RecordOutput::finish() {
    emit();
    if (unit_.flushes_each_statement()) {
        if (const int error = unit_.flush()) fail_system(op::write, error);
    }
}

}  // namespace recordio
