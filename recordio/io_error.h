// Why a statement fails, and the fatal I/O report: its operation words and messages live here.
#pragma once

#include <string_view>

namespace recordio {

namespace op {
inline constexpr std::string_view open = "open";
inline constexpr std::string_view list_in = "list in";
inline constexpr std::string_view read_start = "read start";
inline constexpr std::string_view fmt = "fmt";
inline constexpr std::string_view invalid_number = "invalid number";
inline constexpr std::string_view invalid_integer = "invalid integer";
inline constexpr std::string_view read = "read";
inline constexpr std::string_view write = "write";
inline constexpr std::string_view close = "close";
inline constexpr std::string_view allocate = "allocate";
inline constexpr std::string_view signal = "signal";
}  // namespace op

namespace message {
inline constexpr std::string_view end_of_file = "end of file";
inline constexpr std::string_view new_file_exists = "'new' file exists";
inline constexpr std::string_view null_file_name = "null file name";
inline constexpr std::string_view unexpected_character = "read unexpected character";
inline constexpr std::string_view incomprehensible = "incomprehensible list input";
inline constexpr std::string_view not_connected = "unit not connected";
inline constexpr std::string_view illegal_unit = "illegal unit number";
inline constexpr std::string_view out_of_memory = "out of free space";
inline constexpr std::string_view item_mismatch = "item does not match its edit descriptor";
inline constexpr std::string_view no_data_edit = "no data edit descriptor for the items left";
inline constexpr std::string_view recursive = "recursive I/O on unit ";  // and the unit's number
}  // namespace message

// A statement that cannot complete throws this; the statement decides what it does
// (statement.h): an end-of-file branch, a status, or the fatal report.
struct IoFailure {
    std::string_view op;
    std::string_view message;
    bool end_of_file = false;
    // The report names this file, not the unit's: the file an OPEN could not open, the file a
    // CLOSE could not close (the unit holds neither any longer).
    bool names_file = false;
    std::string_view file{};
};

[[noreturn]] void fail(std::string_view op, std::string_view message);
[[noreturn]] void fail_end_of_file(std::string_view op);
// With the system's text for errno as the message.
[[noreturn]] void fail_system(std::string_view op, int error);

// What the report's last three lines describe, handed down by the statement that failed.
struct ReportState {
    int unit = -1;
    bool unnamed = true;         // "(unnamed)": a console unit, a unit not connected
    std::string_view name{};     // otherwise the file's name
    std::string_view format{};   // the format of the formatted statement in progress, if any
    bool list_directed = false;  // else: the latest READ or WRITE was list-directed
    bool reading = false;        // the latest READ or WRITE was a READ
};

// Writes the report on standard error:
//   <op>: <message>
//   apparent state: unit N named NAME | unit N (unnamed)
//   last format: FORMAT | list io       (no line after a completed formatted statement)
//   lately reading|writing sequential formatted external IO
// then ends the run abnormally, every file written out and closed.
[[noreturn]] void fatal_error(std::string_view op, std::string_view message, const ReportState& state);

}  // namespace recordio
