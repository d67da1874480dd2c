// The state of one formatted WRITE: each item goes through the next data edit of its format.
#pragma once

#include <string_view>

#include "format.h"
#include "edit_output.h"
#include "items.h"
#include "record_output.h"

namespace recordio {

class FormattedWriter {
public:
    FormattedWriter(Unit& unit, const Format& format) : out_(unit), walker_(format) {}

    void put(const OutItem& item) {
        const EditDescriptor& edit = walker_.next_data_edit(*this);
        apply_skip();
        write_edit(out_, edit, item);
    }
    void end();

    // Control edits, called back by the format walker.
    void literal(std::string_view text);
    void skip(int columns) { pending_skip_ += columns; }
    void next_record();

private:
    void apply_skip() {
        if (pending_skip_ > 0) {
            out_.append_blanks(static_cast<std::size_t>(pending_skip_));
            pending_skip_ = 0;
        }
    }

    RecordOutput out_;
    FormatWalker walker_;
    int pending_skip_ = 0;  // X takes effect only when something follows it on the line
};

}  // namespace recordio
