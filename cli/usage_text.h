// The usage line and the help text of a tool, written from its table.
#pragma once

#include <string>

#include "cli/tool_table.h"

namespace cli {

// "usage: NAME ..." and one line more for each other form, wrapped at 100 columns.
std::string usage_text(const Tool& tool);

// The forms without "usage: ", the tool's text, its arguments with their help, what follows.
std::string help_text(const Tool& tool);

}  // namespace cli
