// The samples' ages by stem, as the converters read them from their sample list.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace stats {

struct AgeList {
    std::map<std::string, std::string, std::less<>> by_stem;  // the age's shortest text
    std::string error;  // the list could not be read as the converters read it: where and why
};

// Reads the converter's sample list with its READ of "(F6.3,1X,A24)": the age in Ma and the
// grid file, whose first 16 characters are the stem of the sample that it grids.
AgeList read_age_list(std::string_view name);

}  // namespace stats
