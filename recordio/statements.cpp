// OPEN and CLOSE of numbered units and the write-out of every unit, each run as a statement.
#include "statements.h"

#include <cerrno>
#include <string>

#include "platform.h"
#include "runtime.h"

namespace recordio {

namespace {

using detail::Outcome;

std::string_view without_trailing_blanks(std::string_view name) {
    const auto end = name.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : name.substr(0, end + 1);
}

// Writes out the unit's records and, for a named unit, closes its file; the console units stay
// connected. A failure names the file, which the unit no longer holds.
void close_unit(Unit& unit, const std::string& name) {
    if (!unit.named()) {
        if (const int error = unit.flush()) fail_system(op::write, error);
        return;
    }
    if (const int error = unit.flush()) throw IoFailure{op::write, platform::error_text(error), false, true, name};
    if (const int error = unit.close()) throw IoFailure{op::close, platform::error_text(error), false, true, name};
}

Outcome open_unit(int number, std::string_view name, Status status, OnFailure on_failure) {
    const std::string path(without_trailing_blanks(name));
    std::string previous;
    return detail::run_statement(number, Statement::open, nullptr, on_failure, [&](Unit& unit, Outcome&) {
        // OPEN of a connected unit closes its file first, also under the same name: a file of
        // STATUS "NEW" must still not exist, so it is never written into twice.
        if (unit.connected()) {
            previous = unit.name();
            close_unit(unit, previous);
        }
        // The report names the file being opened, even when its name is blank.
        if (path.empty()) throw IoFailure{op::open, message::null_file_name, false, true, path};
        int error = 0;
        const int fd = status == Status::old_file ? platform::open_existing(path.c_str(), error)
                                                  : platform::create_new(path.c_str(), error);
        if (fd < 0) {
            const std::string_view why = error == EEXIST && status == Status::new_file ? message::new_file_exists
                                                                                       : platform::error_text(error);
            throw IoFailure{op::open, why, false, true, path};
        }
        unit.connect(fd, path);
    });
}

}  // namespace

void open(int number, std::string_view name, Status status) { open_unit(number, name, status, OnFailure::end_run); }

IoStatus open_status(int number, std::string_view name, Status status) {
    return open_unit(number, name, status, OnFailure::status).status();
}

void close(int number) {
    // CLOSE of a unit that is not connected does nothing; a number out of range is reported as
    // by every statement.
    const Unit* connected = units().find(number);
    if (connected != nullptr && !connected->connected()) return;
    // Held outside the statement: its failure's report names the file after the statement's
    // body has ended.
    const std::string name = connected != nullptr ? connected->name() : std::string();
    detail::run_statement(number, Statement::close, nullptr, OnFailure::end_run,
                          [&](Unit& unit, Outcome&) { close_unit(unit, name); });
}

void connect(int number, int fd, std::string_view name) {
    detail::run_statement(number, Statement::open, nullptr, OnFailure::end_run,
                          [&](Unit& unit, Outcome&) { unit.connect(fd, std::string(name)); });
}

void close_all_units() {
    for (int n = 0; n < UnitTable::count; ++n) close(n);
}

void flush_all_units() {
    for (int n = 0; n < UnitTable::count; ++n) {
        detail::run_statement(n, Statement::write_out, nullptr, OnFailure::end_run, [](Unit& unit, Outcome&) {
            if (const int error = unit.sync()) fail_system(op::write, error);
        });
    }
}

bool detail::list_input_ends(int number) {
    bool ends = false;
    const Outcome outcome = run_statement(number, Statement::read, nullptr, OnFailure::end_branch,
                                          [&](Unit& unit, Outcome&) { ends = ListReader(unit).ends_before_value(); });
    return ends || !outcome.ok();
}

}  // namespace recordio
