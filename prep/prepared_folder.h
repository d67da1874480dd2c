// Writing the prepared folder: the sample files, the two lists and the table of stems.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "survey.h"

namespace prep {

// The names of the files beside the sample files (none is 20 characters long, so none can be
// a sample file's name); the record of what made the folder is made_by_name (made_by.h).
inline constexpr const char* gridder_list_name = "grid_list.txt";
inline constexpr const char* converter_list_name = "age_list.txt";
inline constexpr const char* stem_table_name = "stems.csv";

// What writing the folder came to: the failure's message (empty when every file is complete on
// disk), and whether this run created the folder, which then holds only what this run wrote.
struct FolderOutcome {
    std::string error;
    bool created = false;
    int signal = 0;            // an ending signal caught while writing: what this run made is removed
    bool removed = false;      // with signal: the folder and its files are gone again
};

// Creates the folder, which must not exist, and writes every file into it; the table is read a
// second time for the pairs. with_ages: every sample has its age in the converter's columns
// (sample.age_columns). Each file holds only whole lines at every moment: a write that fails
// is taken back. The record of what made it (the command line's arguments after the program's
// name, the table and ages_table, when not empty, with their digests) and then the lists come
// last, so a folder that holds them holds every sample file. The tables are hashed before the
// folder is created: one that cannot be read leaves nothing written.
FolderOutcome write_folder(const std::string& folder, const std::string& table, std::optional<Delimiter> given,
                           const Columns& columns, const Survey& survey, bool with_ages,
                           const std::vector<std::string>& arguments, const std::string& ages_table);

}  // namespace prep
