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

// Creates the folder, which must not exist, and writes every file into it: each sample's pairs
// as the survey kept them (the table is not read again). with_ages: every sample has its age in the converter's columns
// (sample.age_columns). Each file holds only whole lines at every moment: a write that fails
// is taken back. The record of what made it (the command line's arguments after the program's
// name, the table with the digest that the survey took as it read it, and ages_table, when not
// empty, with its digest) and then the lists come last, so a folder that holds them holds every
// sample file. The ages table is hashed before the folder is created: if it cannot be read,
// nothing is written.
FolderOutcome write_folder(const std::string& folder, PairStore& pairs, const Survey& survey, bool with_ages,
                           const std::vector<std::string>& arguments, const std::string& table,
                           const std::string& ages_table);

}  // namespace prep
