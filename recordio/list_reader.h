// The state of one list-directed READ: values taken from as many lines as it needs.
#pragma once

#include <cstdint>
#include <string_view>

#include "unit.h"

namespace recordio {

class ListReader {
public:
    explicit ListReader(Unit& unit);

    // Each returns false when the file ends before the item is read. A null value (a comma
    // with no value, r*, or anything after a slash) leaves the item unchanged.
    bool get(std::int32_t& item);
    bool get(float& item);
    // Ends the statement: the rest of the line that held the last value is discarded.
    void end();

private:
    enum class Next { value, null, end_of_file };
    Next next();
    // Moves to the next value or null; false at the end of the file.
    bool advance(bool& has_value);
    void skip_separator();
    [[noreturn]] void invalid(bool integer_expected) const;

    Unit& unit_;
    Line line_{};
    bool have_line_ = false;
    std::size_t pos_ = 0;
    bool quit_ = false;           // a slash ended the READ
    long repeat_left_ = 0;        // copies left of the value of r*c (or of the null of r*)
    std::string_view repeated_{};  // c, empty for r*
    std::string_view token_{};
};

}  // namespace recordio
