// The fatal I/O report: its operation words and messages live here, and nowhere else.
#pragma once

#include <string_view>

#include "unit.h"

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
}  // namespace op

namespace message {
inline constexpr std::string_view end_of_file = "end of file";
inline constexpr std::string_view new_file_exists = "'new' file exists";
inline constexpr std::string_view null_file_name = "null file name";
inline constexpr std::string_view unexpected_character = "read unexpected character";
inline constexpr std::string_view incomprehensible = "incomprehensible list input";
}  // namespace message

// Writes the report on standard error:
//   <op>: <message>
//   apparent state: unit N named NAME   (or "(unnamed)" when name is empty)
//   last format: FORMAT | list io       (no line after a completed formatted statement)
//   lately reading|writing sequential formatted external IO
// then flushes and closes every unit and ends the process abnormally.
[[noreturn]] void fatal_error(std::string_view op, std::string_view message, int unit, std::string_view name);
[[noreturn]] void fatal_error(std::string_view op, std::string_view message, const Unit& unit);
// The same with the system's text for errno as the message.
[[noreturn]] void fatal_system_error(std::string_view op, int error, const Unit& unit);

}  // namespace recordio
