// Text from a file or a command line made fit for one console line: no raw bytes, no endless quotes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace viewer {

// The bytes of a line read from a file: printable ASCII as it is, a backslash as "\\", every
// other byte as "\xNN"; after `limit` bytes the rest is cut and "..." stands for it.
std::string shown_line(std::string_view bytes, std::size_t limit);

// A file's name as given: control bytes as "\xNN" (a name may not start a console line of its
// own); other bytes, such as a name's UTF-8 letters, as they are.
std::string shown_name(std::string_view name);

}  // namespace viewer
