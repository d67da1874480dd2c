// One READ or WRITE in progress: what the fatal report describes, and what a failure does.
#pragma once

#include <new>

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

StatementState& statement_state();

enum class Direction { reading, writing };

// What a READ or WRITE does when it cannot complete.
enum class OnFailure {
    end_run,     // the fatal report
    end_branch,  // a READ with an end-of-file branch: the end of the file returns, anything else is fatal
    status,      // every failure returns as a status
};

namespace detail {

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
IoStatus settle(const IoFailure& failure, OnFailure on_failure, int unit);
[[noreturn]] void out_of_memory(int unit);

// Runs one statement: body(unit, status) does its work and may fill in the status.
template <class Body>
IoStatus run_statement(int unit, Direction direction, const Format* format, OnFailure on_failure, Body&& body) {
    StatementScope scope(unit, direction, format);
    try {
        IoStatus status;
        body(statement_unit(unit, direction), status);
        return status;
    } catch (const IoFailure& failure) {
        return settle(failure, on_failure, unit);
    } catch (const std::bad_alloc&) {
        out_of_memory(unit);
    }
}

}  // namespace detail
}  // namespace recordio
