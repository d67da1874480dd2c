// The record of what made a prepared folder: the kit's version, the command line, each table's digest.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace prep {

// Its name: not 20 characters long, so never a sample file's name (a 16-character stem and ".txt").
inline constexpr const char* made_by_name = "made_by.txt";

// The argument as a POSIX shell reads it back as one word: as it is when it holds only letters,
// digits and _ - . / : , = + @ %; else in single quotes (a quote inside as '\''); one holding a
// control character as $'...' with \n, \t, \xNN escapes, so that the record keeps one line.
std::string shell_quoted(std::string_view argument);

// A table the folder was made from: its name as given and the SHA-256 of its bytes.
struct TableDigest {
    std::string name;
    std::string sha256;
};

// The record's lines: the version text of xyprep (its name and version, then the project's
// line), "command:" and the command line as it can be retyped, then "table:" and "table SHA-256:"
// for the table, and "ages:" and "ages SHA-256:" for the ages table when one was given.
std::string made_by_text(const std::vector<std::string>& arguments, const TableDigest& table,
                         const std::optional<TableDigest>& ages);

}  // namespace prep
