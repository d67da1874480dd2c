// Building and writing the fatal I/O report, then the abnormal end.
#include "io_error.h"

#include <string>

#include "ending.h"
#include "platform.h"
#include "runtime.h"

namespace recordio {

void fatal_error(std::string_view op, std::string_view message, int unit, std::string_view name) {
    const StatementState& state = statement_state();
    std::string report;
    report.append(op).append(": ").append(message).append("\n");
    report.append("apparent state: unit ").append(std::to_string(unit)).append(" ");
    if (name.empty()) {
        report.append("(unnamed)\n");
    } else {
        report.append("named ").append(name).append("\n");
    }
    if (state.format != nullptr) {
        report.append("last format: ").append(state.format->text()).append("\n");
    } else if (state.list_directed) {
        report.append("last format: list io\n");
    }
    report.append("lately ").append(state.reading ? "reading" : "writing");
    report.append(" sequential formatted external IO\n");

    units()[0].flush();  // what the program wrote to standard error comes first
    end_run(report, abnormal_status);
}

void fatal_error(std::string_view op, std::string_view message, const Unit& unit) {
    fatal_error(op, message, unit.number(), unit.name());
}

void fatal_system_error(std::string_view op, int error, const Unit& unit) {
    fatal_error(op, platform::error_text(error), unit);
}

}  // namespace recordio
