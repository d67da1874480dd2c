// The state of one list-directed READ: values taken from as many lines as it needs.
#pragma once

#include <cstdint>
#include <string_view>

#include "io_status.h"
#include "unit.h"

namespace recordio {

class ListReader {
public:
    explicit ListReader(Unit& unit);

    // A null value (a comma with no value, r*, or anything after a slash) leaves the item
    // unchanged. The end of the file before the item fails the statement.
    void get(std::int32_t& item);
    void get(float& item);
    // Ends the statement: the rest of the line that held the last value is discarded.
    void end(IoStatus& status);

private:
    // Moves to the next value (true) or null (false).
    bool next();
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
    std::int64_t first_line_ = 0;
};

}  // namespace recordio
