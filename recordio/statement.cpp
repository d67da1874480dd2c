// The set-up of every statement and the one place that decides what its failure does.
#include "statement.h"

#include <charconv>

#include "runtime.h"

namespace recordio {

namespace detail {

namespace {

// Frames each statement: the scope marks it as in progress, the unit is looked up and checked, and
// a failure thrown by the body is settled as a returned outcome or as the fatal report. The shared
// StatementState carries the format, mode and unit of the latest READ or WRITE from the scope to
// the report. The scope must therefore still be alive when a failure is settled, or the report
// would lose the format.
std::string_view op_of(Statement statement) {
    switch (statement) {
        case Statement::read: return op::read;
        case Statement::open: return op::open;
        case Statement::close: return op::close;
        default: return op::write;
    }
}

}  // namespace

StatementScope::StatementScope(int unit, Statement statement, const Format* format) {
    StatementState& state = statement_state();
    if (state.in_progress) {
        // The statement in progress is the one the report describes; this one never begins.
        static char text[message::recursive.size() + 12];
        // The 12 spare characters hold any 32-bit int, which takes at most 11 with its sign
        // (-2147483648), so to_chars has room.
        const std::size_t at = message::recursive.copy(text, message::recursive.size());
        const char* end = std::to_chars(text + at, text + sizeof text, unit).ptr;
        report(op_of(statement), std::string_view(text, static_cast<std::size_t>(end - text)), state.unit);
    }
    state.in_progress = true;
    if (statement == Statement::read || statement == Statement::write) {
        state.format = format;
        state.list_directed = format == nullptr;
        state.reading = statement == Statement::read;
        state.unit = unit;
    }
}

StatementScope::~StatementScope() {
    statement_state().format = nullptr;
    statement_state().in_progress = false;
}

Unit& statement_unit(int number, Statement statement) {
    Unit* unit = units().find(number);
    if (unit == nullptr) fail(op_of(statement), message::illegal_unit);
    // OPEN comes here with a unit that may not be connected yet, so for statements other than READ
    // and WRITE only the number is checked.
    if (statement != Statement::read && statement != Statement::write) return *unit;
    if (!unit->connected()) fail(op_of(statement), message::not_connected);
    if (statement == Statement::read && unit->end_met()) fail_end_of_file(op::read_start);
    return *unit;
}

bool read_more(Unit& unit) {
    if (unit.in_more()) return true;
    // in_more returns false both at the end of the file and after a failed read; only read_error
    // tells them apart.
    if (unit.read_error() != 0) fail_system(op::read, unit.read_error());
    return false;
}

void report(std::string_view op, std::string_view message, int number, std::string_view file, bool names_file) {
    const StatementState& latest = statement_state();
    ReportState state{number, true, {}, {}, latest.list_directed, latest.reading};
    if (latest.format != nullptr) state.format = latest.format->text();
    // The flag decides, not an empty name: OPEN under a blank name is still reported with that
    // blank name. The other branch asks the unit, which no longer knows its file once it is
    // closed.
    if (names_file) {
        state.unnamed = false;
        state.name = file;
    } else if (const Unit* unit = units().find(number); unit != nullptr && unit->named()) {
        state.unnamed = false;
        state.name = unit->name();
    }
    fatal_error(op, message, state);
}

// Fatal whatever the statement's OnFailure is: run_statement calls this without looking at it, so
// even a status READ does not return.
void out_of_memory(int unit, Statement statement) { report(op_of(statement), message::out_of_memory, unit); }

IoStatus Outcome::status() const {
    IoStatus status;
    status.kind = kind;
    if (kind != IoStatus::Kind::ok) status.message.append(op).append(": ").append(message);
    status.first_line = first_line;
    status.last_line = last_line;
    status.discarded_values = discarded_values;
    return status;
}

Outcome settle(const IoFailure& failure, OnFailure on_failure, int number, Statement statement) {
    const bool returns = on_failure == OnFailure::status || (on_failure == OnFailure::end_branch && failure.end_of_file);
    // report does not return, so what follows builds the outcome for the caller.
    if (!returns) report(failure.op, failure.message, number, failure.file, failure.names_file);
    Outcome status;
    status.kind = failure.end_of_file ? IoStatus::Kind::end_of_file : IoStatus::Kind::error;
    status.op = failure.op;
    status.message = failure.message;
    // The unit is looked up again because the failure may be that the number is illegal or the
    // unit not connected.
    if (Unit* unit = units().find(number); statement == Statement::read && unit != nullptr && unit->connected()) {
        status.first_line = status.last_line = unit->line_number();
        // The next READ begins on the line after the one where this one failed.
        if (!failure.end_of_file) unit->skip_line();
    }
    return status;
}

}  // namespace detail
}  // namespace recordio
