// A second, simple reading of list-directed input, for the fuzz target that checks the runtime.
//
// The rules: values separated by blanks, tabs, line ends or one comma; a
// comma without a value leaves its item unchanged; a slash ends the READ, leaving the rest
// unchanged; r*c stands for r copies of c and r* for r null values; a READ runs over as many
// lines as it needs and then discards the rest of the line that held its last value. Lines end
// in LF or CR LF, and a last line without a line end is a line too. After a READ that fails, the
// next one begins on the line after the one where it failed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzmodel {

enum class ItemType { real, integer };

struct ItemValue {
    bool assigned = false;
    float real = 0;
    std::int32_t integer = 0;
};

struct ModelRead {
    // undecided: no rule settles the outcome (a repeat count beyond a billion, an
    // integer beyond 32 bits), so nothing after it is compared.
    enum class Kind { ok, end_of_file, error, undecided };
    Kind kind = Kind::ok;
    std::string message;  // an error's message where a rule gives it, else empty
    std::vector<ItemValue> values;
};

class ListModel {
public:
    explicit ListModel(std::string_view bytes);
    ModelRead read(const std::vector<ItemType>& items);

private:
    std::vector<std::string> lines_;
    std::size_t next_line_ = 0;
};

// The lines of a file: LF or CR LF ends a line; what follows the last line end is a line too.
std::vector<std::string> split_lines(std::string_view bytes);

}  // namespace fuzzmodel
