// Writing the prepared folder: the sample files, the two lists and the table of stems.
#pragma once

#include <string>

#include "survey.h"

namespace prep {

// The names of the files beside the sample files (none is 20 characters long, so none can be
// a sample file's name).
inline constexpr const char* gridder_list_name = "grid_list.txt";
inline constexpr const char* converter_list_name = "age_list.txt";
inline constexpr const char* stem_table_name = "stems.csv";

// Creates the folder, which must not exist, and writes every file into it; the table is read a
// second time for the pairs. with_ages: every sample has its age in the converter's columns
// (sample.age_columns). Returns the failure's message, or empty when every file is complete
// on disk.
std::string write_folder(const std::string& folder, const std::string& table, std::optional<Delimiter> given,
                         const Columns& columns, const Survey& survey, bool with_ages);

}  // namespace prep
