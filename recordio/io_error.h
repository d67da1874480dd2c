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
}  // namespace message

// A READ or WRITE that cannot complete throws this; the statement decides what it does
// (statement.h): an end-of-file branch, a status, or the fatal report.
struct IoFailure {
    std::string_view op;
    std::string_view message;
    bool end_of_file = false;
};

[[noreturn]] void fail(std::string_view op, std::string_view message);
[[noreturn]] void fail_end_of_file(std::string_view op);
// With the system's text for errno as the message.
[[noreturn]] void fail_system(std::string_view op, int error);

// Writes the report on standard error:
//   <op>: <message>
//   apparent state: unit N named NAME   ("(unnamed)" for a unit without a file name of its own:
//                                        the console units, a unit not connected)
//   last format: FORMAT | list io       (no line after a completed formatted statement)
//   lately reading|writing sequential formatted external IO
// then ends the run abnormally, every file written out and closed.
[[noreturn]] void fatal_error(std::string_view op, std::string_view message, int unit, std::string_view name,
                              bool unnamed = false);

}  // namespace recordio
