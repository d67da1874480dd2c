// A new file that appears under its name only when it is complete, and never over another file.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace viewer {

// Writes the file through `write` (a text stream: the platform's line ends) under a temporary
// name in the same folder, then links that to `path`, which fails when `path` exists; the
// temporary name is then removed. Returns "" when `path` holds the whole file, otherwise what
// went wrong; a full disk or an interruption leaves nothing under `path`.
std::string write_new_file(const std::string& path, const std::function<void(std::ostream&)>& write);

}  // namespace viewer
