// The 16-character stems of the sample files, made from the samples' names and kept unique.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace prep {

inline constexpr std::size_t stem_length = 16;

// Hands out one stem per sample name, in the order asked.
class StemMaker {
public:
    // The name with every character that a file name or a list record cannot hold safely on
    // Linux and Windows (blanks, / \ : * ? " < > | , ; and anything not ASCII) made "_", cut or
    // padded with "_" to 16 characters. A stem that an earlier one has (letters compared without
    // case, as Windows compares file names) ends in "_2", "_3" ... instead.
    std::string stem_for(std::string_view name);

private:
    std::set<std::string> taken_;  // the stems handed out, in lower case
};

}  // namespace prep
