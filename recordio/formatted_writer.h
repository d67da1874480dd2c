// The state of one formatted WRITE: each item goes through the next data edit of its format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "format.h"
#include "unit.h"

namespace recordio {

class FormattedWriter {
public:
    FormattedWriter(Unit& unit, const Format& format);

    void put_chars(std::string_view item);   // A, Aw
    void put_integer(std::int32_t item);     // Iw
    void put_real(float item);               // Fw.d
    void end();

    // Control edits, called back by the format walker.
    void literal(std::string_view text);
    void skip(int columns);
    void next_record();

private:
    const EditDescriptor& data_edit(Edit expected);
    void write_line();

    Unit& unit_;
    FormatWalker walker_;
    std::string& line_;
    int pending_skip_ = 0;  // X takes effect only when something follows it on the line
};

}  // namespace recordio
