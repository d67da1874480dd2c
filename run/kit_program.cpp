// Runs a program of the kit through the runtime's platform layer and keeps the end of what it writes.
#include "kit_program.h"

#include <csignal>

#include "recordio/platform_child.h"
#include "rules/ending_signals.h"

namespace run {

namespace {

// Runs a program with its arguments and typed input, and cuts its output into lines as the pieces
// arrive, keeping the last 40 with at most 400 bytes each. The outcome and those lines end up in
// one ProgramRun, whose methods judge the run from them. A failure to start takes precedence over
// a signal, and a signal over the exit status.
constexpr std::size_t lines_kept = 40;
constexpr std::size_t line_length_kept = 400;

// Splits the console text into lines as it comes, keeping the last few.
class LineTail {
public:
    explicit LineTail(std::deque<std::string>& lines) : lines_(lines) {}
    void add(std::string_view piece) {
        for (const char c : piece) {
            if (c == '\n') {
                end_line();
            } else if (c != '\r' && current_.size() < line_length_kept) {
                current_ += c;
            }
            // Set even for bytes that were dropped, and kept between pieces: "ab" then "c\n" gives
            // the one line "abc".
            started_ = c != '\n';
        }
    }
    // Adds a last line that had no newline: after "a\nb" it adds "b", after "a\n" nothing. Call it
    // once, after the last piece.
    void finish() {
        if (started_) end_line();
    }

private:
    void end_line() {
        lines_.push_back(std::move(current_));
        current_.clear();
        if (lines_.size() > lines_kept) lines_.pop_front();
    }
    // Refers to the caller's deque, which must outlive the tail.
    std::deque<std::string>& lines_;
    std::string current_;
    bool started_ = false;
};

}  // namespace

std::string ProgramRun::line_starting(std::string_view start) const {
    // Searches from the newest line back, so a repeated report gives its latest form.
    for (auto line = last_lines.rbegin(); line != last_lines.rend(); ++line) {
        if (line->starts_with(start)) return *line;
    }
    return {};
}

bool ProgramRun::ended_well() const {
    if (!not_started.empty() || signal != 0) return false;
    if (exit_status == 0) return true;
    // Status 1 passes only without a console and with exactly this text as the last line; any line
    // after it makes the run a failure.
    return without_console && exit_status == 1 && !last_lines.empty() && last_lines.back() == "s_paus: can't open con!";
}

std::string ProgramRun::how_it_ended() const {
    if (!not_started.empty()) return program + " could not be started: " + not_started;
    // An abort is how a program of the kit ends after its report of a failed operation.
    if (signal == SIGABRT) return program + " ended abnormally after its report";
    if (signal != 0) return program + " was ended by signal " + std::to_string(signal);
    return program + " ended with status " + std::to_string(exit_status);
}

ProgramRun run_kit_program(std::string_view name, const std::vector<std::string>& arguments, const std::string& typed) {
    ProgramRun run;
    run.program = name;
    recordio::platform::ChildCommand command;
    command.program = recordio::platform::program_beside(name);
    command.arguments = arguments;
    command.typed = typed;
    if (command.program.empty()) {
        run.not_started = "the folder of xyrun is not known";
        return run;
    }
    LineTail tail(run.last_lines);
    const recordio::platform::ChildOutcome outcome = recordio::platform::run_child(
        command, [&](std::string_view piece) { tail.add(piece); }, [] { return rules::EndingSignalWatch::caught(); });
    // Must precede any look at the last line, which ended_well() compares.
    tail.finish();
    run.not_started = outcome.not_started;
    run.exit_status = outcome.exit_status;
    run.signal = outcome.signal;
    run.without_console = outcome.without_console;
    return run;
}

}  // namespace run
