// The 16-character stems of the sample files, made from the samples' names and kept unique.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "rules/sample_names.h"

namespace prep {

// Hands out one stem per sample name, in the order asked.
class StemMaker {
public:
    // The name (UTF-8) with every character that a file name or a list record cannot hold safely
    // on Linux and Windows (blanks, / \ : * ? " < > | , ; and anything not ASCII) made one "_",
    // cut or padded with "_" to 16 characters. A stem whose part before its first dot is a device name
    // of Windows has that dot made "_" ("NUL.a" gives "NUL_a"), on every system, so that a
    // folder prepared anywhere holds the same stems. A stem that an earlier one has (letters
    // compared without case, as Windows compares file names) ends in "_2", "_3" ... instead:
    // the smallest number whose stem is free.
    std::string stem_for(std::string_view name);

private:
    std::unordered_set<std::string> taken_;  // the stems handed out, in lower case
    // For a stem before numbering (in lower case): the number to try next. Every smaller one
    // was taken when it was tried, and a stem once taken stays taken, so each name costs a few
    // steps however many share its first characters.
    std::unordered_map<std::string, int> next_number_;
};

}  // namespace prep
