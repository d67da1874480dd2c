// OPEN and CLOSE of numbered units, with the failures that the fatal report names.
#include "statements.h"

#include <cerrno>
#include <string>

#include "platform.h"

namespace recordio {

namespace {

std::string_view without_trailing_blanks(std::string_view name) {
    const auto end = name.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : name.substr(0, end + 1);
}

}  // namespace

void open(int number, std::string_view name, Status status) {
    Unit& unit = units()[number];
    const std::string path(without_trailing_blanks(name));
    // OPEN of a connected unit closes its file first, also under the same name: a file of
    // STATUS "NEW" must still not exist, so it is never written into twice.
    if (unit.connected()) close(number);
    if (path.empty()) fatal_error(op::open, message::null_file_name, number, {});

    int error = 0;
    const int fd = status == Status::old_file ? platform::open_existing(path.c_str(), error)
                                              : platform::create_new(path.c_str(), error);
    if (fd < 0) {
        if (error == EEXIST && status == Status::new_file) {
            fatal_error(op::open, message::new_file_exists, number, path);
        }
        fatal_error(op::open, platform::error_text(error), number, path);
    }
    unit.connect(fd, path);
}

void close(int number) {
    Unit& unit = units()[number];
    if (!unit.connected()) return;
    if (const int error = unit.flush()) fatal_system_error(op::write, error, unit);
    if (!unit.named()) return;  // the console units stay connected
    const std::string name = unit.name();
    if (const int error = unit.close()) fatal_error(op::close, platform::error_text(error), number, name);
}

void connect(int number, int fd, std::string_view name) { units()[number].connect(fd, std::string(name)); }

void close_all_units() {
    for (int n = 0; n < UnitTable::count; ++n) close(n);
}

}  // namespace recordio
