// The READ, WRITE, OPEN and CLOSE statements: one call per statement, with its items.
#pragma once

#include <concepts>
#include <string_view>
#include <type_traits>

#include "format.h"
#include "formatted_reader.h"
#include "formatted_writer.h"
#include "io_status.h"
#include "items.h"
#include "list_reader.h"
#include "list_writer.h"
#include "statement.h"

namespace recordio {

enum class Status { old_file, new_file };

// OPEN under a fixed-length name, its trailing blanks removed. STATUS "OLD" requires the file,
// STATUS "NEW" requires that there is none. A connected unit is closed first.
void open(int unit, std::string_view name, Status status);
// The same, with a failure returned instead of the fatal report.
IoStatus open_status(int unit, std::string_view name, Status status);
// CLOSE: the unit's records reach the file, which is kept.
void close(int unit);
// Connects a unit to a descriptor that is already open (as the console units are).
void connect(int unit, int fd, std::string_view name);
// Closes every connected unit, as at the end of the program; a failure is a fatal error.
void close_all_units();
// Every file unit writes out its buffered records (the files stay open): what a console line
// says is done is then in the files.
void flush_all_units();

// A READ or WRITE is list-directed (list_io) or under a Format.
template <class F>
concept FormatOrList = std::same_as<F, ListDirected> || std::same_as<F, Format>;

namespace detail {

template <class F>
const Format* format_of(const F& format) {
    if constexpr (std::same_as<F, Format>) return &format;
    return nullptr;
}

template <class F, class... Items>
Outcome read(int unit, const F& format, OnFailure on_failure, Items&... items) {
    return run_statement(unit, Statement::read, format_of(format), on_failure, [&](Unit& u, Outcome& status) {
        std::conditional_t<std::same_as<F, Format>, FormattedReader, ListReader> r(u, format);
        (get_item(r, items), ...);
        r.end(status);
    });
}

}  // namespace detail

// A WRITE; every failure is a fatal error.
template <FormatOrList F, class... Items>
void write(int unit, const F& format, const Items&... items) {
    detail::run_statement(unit, Statement::write, detail::format_of(format), OnFailure::end_run,
                          [&](Unit& u, detail::Outcome&) {
                              std::conditional_t<std::same_as<F, Format>, FormattedWriter, ListWriter> w(u, format);
                              (detail::put_item(w, items), ...);
                              w.end();
                          });
}

// A READ without an end-of-file branch: meeting the end of the file is a fatal error.
template <FormatOrList F, class... Items>
void read(int unit, const F& format, Items&&... items) {
    detail::read(unit, format, OnFailure::end_run, items...);
}

// A READ with an end-of-file branch: false when the file ends before the READ is complete.
template <FormatOrList F, class... Items>
[[nodiscard]] bool read_or_end(int unit, const F& format, Items&&... items) {
    return detail::read(unit, format, OnFailure::end_branch, items...).ok();
}

namespace detail {
// A list-directed READ that ends before its first value: passes the blanks and line ends there
// and returns true, as read_or_end() returns false, when the file ends before a value; false
// with the unit at the value, for the READ itself. Meeting the end this way fails no statement.
bool list_input_ends(int unit);
}  // namespace detail

// A READ that returns every failure as its status (IOSTAT=, IOMSG=). After a failure the next
// READ of the unit begins on the line after the one where it failed.
template <FormatOrList F, class... Items>
IoStatus read_status(int unit, const F& format, Items&&... items) {
    return detail::read(unit, format, OnFailure::status, items...).status();
}

}  // namespace recordio
