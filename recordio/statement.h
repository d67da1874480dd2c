// One READ or WRITE in progress: what the fatal report describes, and what a failure does.
#pragma once

#include <cstdint>
#include <new>
#include <string_view>

#include "format.h"
#include "io_error.h"
#include "io_status.h"
#include "unit.h"

namespace recordio {

// What the fatal report describes: the latest statement.
struct StatementState {
    const Format* format = nullptr;  // the formatted statement in progress; null after it
    bool list_directed = false;      // the latest statement was list-directed
    bool reading = false;
    int unit = -1;
};

namespace detail {
inline StatementState latest_statement;  // a constant-initialised global: no guard on each use
}
inline StatementState& statement_state() { return detail::latest_statement; }

enum class Direction { reading, writing };

// What a READ or WRITE does when it cannot complete.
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

// Sets up the state that the fatal report describes; at its end the statement's format is no
// longer the one in progress (also when the statement failed).
class StatementScope {
public:
    StatementScope(int unit, Direction direction, const Format* format);
    ~StatementScope();
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;
};

// The unit of the statement, which must be connected. A READ that begins where the READ before
// it met the end of the file fails at once ("read start").
Unit& statement_unit(int number, Direction direction);

// What a failure of the statement does under on_failure: returns its status, or ends the run.
Outcome settle(const IoFailure& failure, OnFailure on_failure, int unit);
[[noreturn]] void out_of_memory(int unit);

// Runs one statement: body(unit, outcome) does its work and may fill in where it read.
template <class Body>
Outcome run_statement(int unit, Direction direction, const Format* format, OnFailure on_failure, Body&& body) {
    StatementScope scope(unit, direction, format);
    try {
        Outcome outcome;
        body(statement_unit(unit, direction), outcome);
        return outcome;
    } catch (const IoFailure& failure) {
        return settle(failure, on_failure, unit);
    } catch (const std::bad_alloc&) {
        out_of_memory(unit);
    }
}

}  // namespace detail
}  // namespace recordio
