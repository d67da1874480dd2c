// Formatted output: no carriage-control column, the format followed exactly.
#include "formatted_writer.h"

#include "edit_output.h"

namespace recordio {

void FormattedWriter::apply_skip() {
    if (pending_skip_ > 0) {
        out_.line().append(static_cast<std::size_t>(pending_skip_), ' ');
        pending_skip_ = 0;
    }
}

void FormattedWriter::put(const OutItem& item) {
    const EditDescriptor& edit = walker_.next_data_edit(*this);
    apply_skip();
    write_edit(out_.line(), edit, item);
}

void FormattedWriter::literal(std::string_view text) {
    apply_skip();
    out_.line().append(text);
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
