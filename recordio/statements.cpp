// OPEN and CLOSE of numbered units, with the failures that the fatal report names.
#include "statements.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "signals.h"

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

    CriticalSection guard;
    const int fd = status == Status::old_file ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC)
                                              : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        if (error == EEXIST && status == Status::new_file) {
            fatal_error(op::open, message::new_file_exists, number, path);
        }
        fatal_error(op::open, std::strerror(error), number, path);
    }
    struct stat info {};
    if (status == Status::old_file && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        fatal_error(op::open, std::strerror(EISDIR), number, path);
    }
    unit.connect(fd, path);
}

void close(int number) {
    Unit& unit = units()[number];
    if (!unit.connected()) return;
    if (const int error = unit.flush()) fatal_system_error(op::write, error, unit);
    if (!unit.named()) return;  // the console units stay connected
    const std::string name = unit.name();
    if (const int error = unit.close()) fatal_error(op::close, std::strerror(error), number, name);
}

void connect(int number, int fd, std::string_view name) { units()[number].connect(fd, std::string(name)); }

void close_all_units() {
    for (int n = 0; n < UnitTable::count; ++n) close(n);
}

}  // namespace recordio
