// Checking a converter sample list as the converters read it: ages in F6.3, grid file names, grid shapes.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace scanner {

// Reads the list with the converter's READ of "(F6.3,1X,A24)" (unit 13) and each grid file it
// names with the build's list-directed READs (unit 15), and reports every problem with its line.
// build: the program's name, or empty for the build that the first grid file fits. Returns 0
// when every record reads as typed, 1 when a value would be read otherwise than typed (an age
// without its point, an age of 100 Ma or more, grid rows with more counts or rows than read),
// 2 when the converter would stop (a READ that fails, a grid file missing or short, or in
// per-sample mode two grid file names alike in their first 16 characters: one point file).
int scan_age_list(std::ostream& out, std::string_view list_name, std::string_view build);

}  // namespace scanner
