// What the run's own lists say of each sample: its age as typed (the converter's list) and its
// name (the table of stems that xyprep writes beside the sample files).
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "point_file.h"

namespace viewer {

// A list that cannot be read, or that does not name the samples of the stack.
class SampleListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One record of the converter's sample list: the age field (columns 1-6) and the grid file's
// name field (columns 8-31), as the converter reads them.
struct AgeRecord {
    std::string age;   // the field's text without its blanks, and without a point that ends it ("3." is 3)
    std::string grid;  // 24 characters, blank-filled
    long line;
};

std::vector<AgeRecord> read_age_list(const std::string& path);

// The table of stems: each stem with the sample's name. Its first line names the columns
// ("stem" and "sample" among them), cells separated by "," or by ";", a cell in double quotes
// when it holds the separator, a quote or a line end; a UTF-8 byte-order mark first.
std::map<std::string, std::string> read_stem_table(const std::string& path);

// Gives each sample the age its list record holds, and checks that the record stands for the
// sample's Z (the list is the one the point files were made from). A per-sample file takes the
// records whose grid name gives its name, in their order (two samples in one file take two);
// the combined file takes every record in order. max_age, for a scaled stack, lets the ages be
// checked against Z. Returns each sample's stem: its record's grid name, first 16 characters.
std::vector<std::string> give_ages(Stack& stack, const std::vector<AgeRecord>& list, const std::string& list_name,
               std::optional<double> max_age);

// Gives each sample the name that the table holds for its stem: `stems` (what give_ages
// returned) when the ages are given, otherwise the point file's stem (a combined file then
// cannot be named).
void give_names(Stack& stack, const std::map<std::string, std::string>& names, const std::string& table_name,
                const std::vector<std::string>* stems);

}  // namespace viewer
