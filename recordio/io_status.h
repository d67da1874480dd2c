// The outcome of a statement that reports its failure instead of ending the run.
#pragma once

#include <cstdint>
#include <string>

namespace recordio {

struct IoStatus {
    enum class Kind { ok, end_of_file, error };
    Kind kind = Kind::ok;
    // Not ok: the first line of the fatal report the statement would have ended the run with,
    // as "invalid number: incomprehensible list input" or "open: No such file or directory".
    std::string message;
    // A READ: the lines of the unit (counting from 1) that held its first and its last value;
    // where it failed, when it failed.
    std::int64_t first_line = 0;
    std::int64_t last_line = 0;
    // A list-directed READ: the rest of its last line, which it discards, held more than blanks.
    bool discarded_values = false;

    bool ok() const { return kind == Kind::ok; }
};

}  // namespace recordio
