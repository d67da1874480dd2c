// xyprep's command line: the table, the new folder, the columns chosen and the optional settings.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table_reader.h"

namespace prep {

struct Options {
    std::string table, folder;
    std::string sample, x, y;   // columns: a header name or a number from 1
    std::string age;            // --age COL: the age column of the table
    std::string ages;           // --ages TABLE: a table of sample name and age
    std::optional<Delimiter> delimiter;
    std::string dx, dy;         // --dx W --dy W: widths to suggest limits for
    std::vector<std::string> arguments;  // the command line after the program's name, as given
};

// Reads the command line against xyprep's table. For --help or a usage mistake it writes the
// help or the mistake with the usage line and returns nothing, with the exit status set.
std::optional<Options> read_options(int argc, const char* const* argv, int& exit_status);

// A mistake found in the arguments later (a column not in the header): the usage line, status 2.
int usage_mistake(std::string_view why);

// The column that COL names in the header: a header name (exactly, or without regard to case
// when only one matches), else a number from 1. Empty, with the reason, when it names none.
std::optional<std::size_t> find_column(const std::vector<std::string>& header, const std::string& col,
                                       std::string& wrong);

}  // namespace prep
