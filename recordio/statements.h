// The READ, WRITE, OPEN and CLOSE statements: one call per statement, with its items.
#pragma once

#include <string_view>

#include "format.h"
#include "formatted_reader.h"
#include "formatted_writer.h"
#include "io_error.h"
#include "items.h"
#include "list_reader.h"
#include "list_writer.h"
#include "runtime.h"

namespace recordio {

// The list-directed "format" (*).
struct ListDirected {};
inline constexpr ListDirected list_io{};

enum class Status { old_file, new_file };

// OPEN under a fixed-length name, its trailing blanks removed. STATUS "OLD" requires the file,
// STATUS "NEW" requires that there is none. A connected unit is closed first.
void open(int unit, std::string_view name, Status status);
// CLOSE: the unit's records reach the file, which is kept.
void close(int unit);
// Connects a unit to a descriptor that is already open (as the console units are).
void connect(int unit, int fd, std::string_view name);
// Closes every connected unit, as at the end of the program; a failure is a fatal error.
void close_all_units();

template <class... Items>
void write(int unit, ListDirected, const Items&... items) {
    ListWriter w(units()[unit]);
    (detail::put_item(w, items), ...);
    w.end();
}

template <class... Items>
void write(int unit, const Format& format, const Items&... items) {
    FormattedWriter w(units()[unit], format);
    (detail::put_item(w, items), ...);
    w.end();
}

// A READ with an end-of-file branch: false when the file ends before the READ is complete.
template <class... Items>
[[nodiscard]] bool read_or_end(int unit, ListDirected, Items&&... items) {
    ListReader r(units()[unit]);
    if (!(detail::get_item(r, items) && ...)) return false;
    r.end();
    return true;
}

template <class... Items>
[[nodiscard]] bool read_or_end(int unit, const Format& format, Items&&... items) {
    FormattedReader r(units()[unit], format);
    if (!r.start() || !(detail::get_item(r, items) && ...)) {
        statement_state().format = nullptr;
        return false;
    }
    r.end();
    return true;
}

// A READ without an end-of-file branch: meeting the end of the file is a fatal error.
template <class... Items>
void read(int unit, ListDirected, Items&&... items) {
    if (!read_or_end(unit, list_io, items...)) fatal_error(op::list_in, message::end_of_file, units()[unit]);
}

template <class... Items>
void read(int unit, const Format& format, Items&&... items) {
    FormattedReader r(units()[unit], format);
    if (!r.start() || !(detail::get_item(r, items) && ...)) {
        fatal_error(r.end_of_file_op(), message::end_of_file, units()[unit]);
    }
    r.end();
}

}  // namespace recordio
