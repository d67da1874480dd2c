// The set-up of every statement and the one place that decides what its failure does.
#include "statement.h"

#include "runtime.h"

namespace recordio {

namespace detail {

StatementScope::StatementScope(int unit, Direction direction, const Format* format) {
    StatementState& state = statement_state();
    state.format = format;
    state.list_directed = format == nullptr;
    state.reading = direction == Direction::reading;
    state.unit = unit;
}

StatementScope::~StatementScope() { statement_state().format = nullptr; }

Unit& statement_unit(int number, Direction direction) {
    if (number < 0 || number >= UnitTable::count) fail(direction == Direction::reading ? op::read : op::write, message::illegal_unit);
    Unit& unit = units()[number];
    if (!unit.connected()) fail(direction == Direction::reading ? op::read : op::write, message::not_connected);
    if (direction == Direction::reading && unit.end_met()) fail_end_of_file(op::read_start);
    return unit;
}

namespace {

[[noreturn]] void report(std::string_view op, std::string_view message, int number) {
    if (number < 0 || number >= UnitTable::count) fatal_error(op, message, number, {}, true);
    const Unit& unit = units()[number];
    fatal_error(op, message, number, unit.name(), !unit.named());
}

}  // namespace

IoStatus Outcome::status() const {
    IoStatus status;
    status.kind = kind;
    if (kind != IoStatus::Kind::ok) status.message.append(op).append(": ").append(message);
    status.first_line = first_line;
    status.last_line = last_line;
    status.discarded_values = discarded_values;
    return status;
}

Outcome settle(const IoFailure& failure, OnFailure on_failure, int unit) {
    const bool returns = on_failure == OnFailure::status || (on_failure == OnFailure::end_branch && failure.end_of_file);
    if (!returns) report(failure.op, failure.message, unit);
    Outcome status;
    status.kind = failure.end_of_file ? IoStatus::Kind::end_of_file : IoStatus::Kind::error;
    status.op = failure.op;
    status.message = failure.message;
    if (unit >= 0 && unit < UnitTable::count && units()[unit].connected()) {
        Unit& u = units()[unit];
        status.first_line = status.last_line = u.line_number();
        // The next READ begins on the line after the one where this one failed.
        if (!failure.end_of_file) u.skip_line();
    }
    return status;
}

void out_of_memory(int unit) {
    report(statement_state().reading ? op::read : op::write, message::out_of_memory, unit);
}

}  // namespace detail
}  // namespace recordio
