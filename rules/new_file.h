// A new file that appears under its name only when it is complete, and never over another file.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace rules {

// Writes the file through `write` (a text stream: the platform's line ends) under a temporary
// name in the same folder, then links that to `path`, which fails when `path` exists; the
// temporary name is then removed. Returns "" when `path` holds the whole file, otherwise what
// went wrong and what is left on disk. A failing write (a full disk, a file size limit), a lack
// of memory or an ending signal (an interrupt, a termination, a hang-up) while it writes
// leaves nothing under `path` and removes the temporary file; only a kill that no program can
// catch leaves it, under its telling name "PATH.partial-N".
std::string write_new_file(const std::string& path, const std::function<void(std::ostream&)>& write);

// Why `path` cannot name a new file anywhere: its name before the first dot is a device of
// Windows (CON, PRN, AUX, NUL, COM1-9, LPT1-9, in any case), where it would write to the
// device and make no file. "" when it can. The rule holds on every platform, so that a view
// made on one opens on the other under the same name.
std::string device_name_problem(const std::string& path);

}  // namespace rules
