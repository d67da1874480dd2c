// The stages of one run, from the table to the view and the record, each one line on the console.
#pragma once

#include <string>

#include "options.h"

namespace run {

// Runs every stage in order and writes the record; `again` is the record repeated, or "".
// Returns the exit status: 0 complete, 1 a stage failed or the run was stopped.
int run_stages(const Options& options, const std::string& again);

}  // namespace run
