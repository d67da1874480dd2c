// xyprep's command line: the table, the new folder, the columns chosen and the optional settings.
#pragma once

#include <optional>
#include <string>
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
    bool help = false;
};

// Reads the arguments; an empty result with the reason for a usage mistake.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& wrong);

// The column that COL names in the header: a header name (exactly, or without regard to case
// when only one matches), else a number from 1. Empty, with the reason, when it names none.
std::optional<std::size_t> find_column(const std::vector<std::string>& header, const std::string& col,
                                       std::string& wrong);

}  // namespace prep
