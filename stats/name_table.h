// The samples' names and ages by stem, from the stem table that xyprep writes beside its lists.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace stats {

struct SampleName {
    std::string sample;  // the sample's name in the table (UTF-8)
    std::string age;     // the age as typed, with a decimal point; empty when none was given
};

struct NameTable {
    std::map<std::string, SampleName, std::less<>> by_stem;
    std::string error;  // the file could not be read, or it is not a stem table: why
};

// Reads a stem table: a header naming the columns "stem", "sample" and "age" (in any order,
// others ignored), then one row per sample; comma-separated, or semicolon-separated with decimal
// commas in the ages; quoted fields; a byte-order mark first or not.
NameTable read_name_table(const std::string& path);

}  // namespace stats
