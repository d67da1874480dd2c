// The name of the program, for a run compiled once for several programs (each its own name).
#pragma once

#include <string_view>

namespace kit {
extern const std::string_view program_name;
}
