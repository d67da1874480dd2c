// The state of one list-directed WRITE: items joined into lines under the 80-column rule.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "unit.h"

namespace recordio {

class ListWriter {
public:
    explicit ListWriter(Unit& unit);

    // A character item: all its characters, one blank in front only when it begins a line.
    void put_chars(std::string_view item);
    // An integer item: a blank, a minus sign if negative, the digits.
    void put_integer(std::int32_t item);
    // A real item: a blank, a blank or a minus sign, the "%.9G" magnitude with its point.
    void put_real(float item);
    // Ends the statement: the last line goes to the unit.
    void end();

private:
    // Before an item of this length, a line that is not empty and would reach 80 ends first.
    void make_room(std::size_t item_length);
    void write_line();

    static constexpr std::size_t line_limit = 80;

    Unit& unit_;
    std::string& line_;
};

}  // namespace recordio
