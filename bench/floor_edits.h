// The record text of the floors, by std::to_chars: F and I edits and list-directed lines.
#pragma once

#include <cstdint>
#include <string_view>

#include "floor_files.h"

namespace bench {

// Fw.d: the value with d decimals right-justified in w columns; no sign when every digit is
// 0; the zero before the point left out when the field is one column too narrow for it;
// otherwise w asterisks when it does not fit.
void append_f(NewFile& out, float value, int width, int decimals);

// Iw: right-justified in w columns, w asterisks when it does not fit.
void append_i(NewFile& out, std::int32_t value, int width);

// One list-directed record: items that follow one another, a new line begun before an item
// when the line holds something and its length plus the item's length reaches 80.
class ListRecord {
public:
    explicit ListRecord(NewFile& out) : out_(out) {}
    // A blank, a minus sign if negative and the digits; only the digits count as its length.
    void integer(std::int32_t value);
    // A blank, a blank or a minus sign, the magnitude as "%.9G" with a point.
    void real(float value);
    // The characters, with one blank in front when they begin a line.
    void text(std::string_view characters);
    // Ends the record's last line.
    void end();

private:
    // Where the item goes: on a new line when it does not fit, after a blank when it begins a
    // line and has none of its own.
    char* before_item(std::size_t length, bool own_blank, std::size_t room);

    NewFile& out_;
    std::size_t line_ = 0;  // columns on the current line
};

}  // namespace bench
