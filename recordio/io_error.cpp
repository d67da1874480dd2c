// Building and writing the fatal I/O report, then the abnormal end.
#include "io_error.h"

#include <string>

#include "ending.h"
#include "platform.h"

namespace recordio {

// Failures leave a statement as a thrown IoFailure, while fatal_error turns one into the report
// and ends the run. IoFailure holds only views, so the texts passed in must outlive the throw.
void fail(std::string_view op, std::string_view message) { throw IoFailure{op, message}; }

// The flag set here lets a handler tell end of file from other failures without comparing
// messages.
void fail_end_of_file(std::string_view op) { throw IoFailure{op, message::end_of_file, true}; }

void fail_system(std::string_view op, int error) { fail(op, platform::error_text(error)); }

void fatal_error(std::string_view op, std::string_view message, const ReportState& state) {
    std::string report;
    report.append(op).append(": ").append(message).append("\n");
    report.append("apparent state: unit ").append(std::to_string(state.unit)).append(" ");
    if (state.unnamed) {
        report.append("(unnamed)\n");
    } else {
        report.append("named ").append(state.name).append("\n");
    }
    // A format takes precedence over list_directed; with neither, the line is left out.
    if (!state.format.empty()) {
        report.append("last format: ").append(state.format).append("\n");
    } else if (state.list_directed) {
        report.append("last format: list io\n");
    }
    report.append("lately ").append(state.reading ? "reading" : "writing");
    report.append(" sequential formatted external IO\n");

    // end_run never returns, so its view of the local report stays valid.
    end_run(report, abnormal_status);
}

}  // namespace recordio
