// One statement in progress: what the fatal report describes, and what a failure does.
#pragma once

#include <cstdint>
#include <new>
#include <string_view>

#include "format.h"
#include "io_error.h"
#include "io_status.h"
#include "unit.h"

namespace recordio {

// What the fatal report describes: the latest READ or WRITE, and whether a statement is running.
struct StatementState {
    const Format* format = nullptr;  // the formatted statement in progress; null after it
    bool list_directed = false;      // the latest READ or WRITE was list-directed
    bool reading = false;
    bool in_progress = false;        // a statement has begun and not yet ended
    int unit = -1;
};

namespace detail {
inline StatementState latest_statement;  // a constant-initialised global: no guard on each use
}
inline StatementState& statement_state() { return detail::latest_statement; }

// The statements: OPEN, CLOSE and the write-out of a unit leave the report's description of
// the latest READ or WRITE as it was.
enum class Statement { read, write, open, close, write_out };

// What a statement does when it cannot complete.
enum class OnFailure {
    end_run,     // the fatal report
    end_branch,  // a READ with an end-of-file branch: the end of the file returns, anything else is fatal
    status,      // every failure returns as a status
};

namespace detail {

// What a statement came to, as it goes back up: no allocation, whatever its outcome.
struct Outcome {
    IoStatus::Kind kind = IoStatus::Kind::ok;
    std::string_view op{};
    std::string_view message{};
    std::int64_t first_line = 0;
    std::int64_t last_line = 0;
    bool discarded_values = false;

    bool ok() const { return kind == IoStatus::Kind::ok; }
    // The public status, with its message ("op: message") as text of its own.
    IoStatus status() const;
};

// Begins a statement: one at a time, as a statement started from inside another (by an item's
// callback) would build its record in the same buffer or move the same unit's window; a READ
// or WRITE becomes the latest statement. At its end its format is no longer in progress (also
// when it failed).
class StatementScope {
public:
    StatementScope(int unit, Statement statement, const Format* format);
    ~StatementScope();
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;
};

// The unit of the statement. A READ or WRITE needs it connected; a READ that begins where the
// READ before it met the end of the file fails at once ("read start").
Unit& statement_unit(int number, Statement statement);

// More input for a READ from its unit; false at the end of the file. A read that failed fails
// the READ with the system's error wherever it happens, so the readers' own words ("list in",
// "fmt") are only ever for the end of the file.
bool read_more(Unit& unit);

// What a failure of the statement does under on_failure: returns its status, or ends the run.
Outcome settle(const IoFailure& failure, OnFailure on_failure, int unit, Statement statement);
// The fatal report on the unit, with the latest READ or WRITE as its last two lines.
[[noreturn]] void report(std::string_view op, std::string_view message, int unit, std::string_view file = {},
                         bool names_file = false);

[[noreturn]] void out_of_memory(int unit, Statement statement);

// Runs one statement: body(unit, outcome) does its work and may fill in where it read.
template <class Body>
Outcome run_statement(int unit, Statement statement, const Format* format, OnFailure on_failure, Body&& body) {
    StatementScope scope(unit, statement, format);
    try {
        Outcome outcome;
        body(statement_unit(unit, statement), outcome);
        return outcome;
    } catch (const IoFailure& failure) {
        return settle(failure, on_failure, unit, statement);
    } catch (const std::bad_alloc&) {
        out_of_memory(unit, statement);
    }
}

}  // namespace detail
}  // namespace recordio
