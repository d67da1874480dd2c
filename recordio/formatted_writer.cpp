// Formatted output: no carriage-control column, the format followed exactly.
#include "formatted_writer.h"

#include "edit_output.h"

namespace recordio {

void FormattedWriter::literal(std::string_view text) {
    apply_skip();
    out_.append(text);
}

void FormattedWriter::next_record() {
    out_.emit();
    pending_skip_ = 0;
}

void FormattedWriter::end() {
    walker_.finish(*this);
    out_.finish();
}

}  // namespace recordio
