// Records of a WRITE reach the unit whole; a failure to write them fails the statement.
#include "record_output.h"

#include "io_error.h"
#include "runtime.h"

namespace recordio {

RecordOutput::RecordOutput(Unit& unit) : unit_(unit), line_(record_buffer()) { line_.clear(); }

void RecordOutput::emit() {
    if (const int error = unit_.write_record(line_)) fail_system(op::write, error);
    line_.clear();
}

void RecordOutput::finish() {
    emit();
    if (unit_.flushes_each_statement()) {
        if (const int error = unit_.flush()) fail_system(op::write, error);
    }
}

}  // namespace recordio
