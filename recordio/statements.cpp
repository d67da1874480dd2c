// OPEN and CLOSE of numbered units, with the failures that the fatal report names.
#include "statements.h"

#include <cerrno>
#include <string>

#include "platform.h"
#include "runtime.h"

namespace recordio {

namespace {

std::string_view without_trailing_blanks(std::string_view name) {
    const auto end = name.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : name.substr(0, end + 1);
}

// Connects the unit, or says why not: the message of the report's first line, or empty.
std::string_view try_open(Unit& unit, const std::string& path, Status status) {
    if (path.empty()) return message::null_file_name;
    int error = 0;
    const int fd = status == Status::old_file ? platform::open_existing(path.c_str(), error)
                                              : platform::create_new(path.c_str(), error);
    if (fd < 0) {
        if (error == EEXIST && status == Status::new_file) return message::new_file_exists;
        return platform::error_text(error);
    }
    unit.connect(fd, path);
    return {};
}

Unit& unit_to_open(int number) {
    if (number < 0 || number >= UnitTable::count) fatal_error(op::open, message::illegal_unit, number, {}, true);
    // OPEN of a connected unit closes its file first, also under the same name: a file of
    // STATUS "NEW" must still not exist, so it is never written into twice.
    if (units()[number].connected()) close(number);
    return units()[number];
}

}  // namespace

void open(int number, std::string_view name, Status status) {
    Unit& unit = unit_to_open(number);
    const std::string path(without_trailing_blanks(name));
    const std::string_view failure = try_open(unit, path, status);
    // The report names the file being opened, even when its name is blank.
    if (!failure.empty()) fatal_error(op::open, failure, number, path);
}

IoStatus open_status(int number, std::string_view name, Status status) {
    Unit& unit = unit_to_open(number);
    const std::string path(without_trailing_blanks(name));
    IoStatus result;
    if (const std::string_view failure = try_open(unit, path, status); !failure.empty()) {
        result.kind = IoStatus::Kind::error;
        result.message.append(op::open).append(": ").append(failure);
    }
    return result;
}

void close(int number) {
    if (number < 0 || number >= UnitTable::count) return;
    Unit& unit = units()[number];
    if (!unit.connected()) return;
    const std::string name = unit.name();
    if (!unit.named()) {
        // The console units stay connected; their records are written out.
        if (const int error = unit.flush()) fatal_error(op::write, platform::error_text(error), number, name, true);
        return;
    }
    if (const int error = unit.flush()) fatal_error(op::write, platform::error_text(error), number, name);
    if (const int error = unit.close()) fatal_error(op::close, platform::error_text(error), number, name);
}

void connect(int number, int fd, std::string_view name) {
    if (number >= 0 && number < UnitTable::count) units()[number].connect(fd, std::string(name));
}

void close_all_units() {
    for (int n = 0; n < UnitTable::count; ++n) close(n);
}

void flush_all_units() {
    for (int n = 0; n < UnitTable::count; ++n) {
        Unit& unit = units()[n];
        if (const int error = unit.sync()) fatal_error(op::write, platform::error_text(error), n, unit.name(), !unit.named());
    }
}

}  // namespace recordio
