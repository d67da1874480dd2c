// The one read of the table: every sample, its pairs and its left-out rows, before anything is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pair_store.h"
#include "table_reader.h"

namespace prep {

// The columns chosen, as 0-based positions in a row.
struct Columns {
    std::size_t sample = 0, x = 0, y = 0;
    std::optional<std::size_t> age;
    std::size_t needed() const;  // the number of fields a row must have
};

struct Sample {
    std::string name;
    std::string stem;
    std::int64_t pairs = 0;
    std::int64_t left_out = 0;
    std::vector<std::string> first_left_out;  // "line 7: Y is the missing-value word \"NA\""
    std::string age;        // as typed (an --age column or the ages table), decimal comma made a point
    std::string age_columns;  // the age in the converter list's six columns
    std::int64_t age_line = 0;
    std::string age_conflict;  // a second, different age of the same sample
};

struct Survey {
    std::string error;  // the table could not be read: why
    Delimiter delimiter = Delimiter::comma;
    bool bom = false;
    rules::TextEncoding encoding = rules::TextEncoding::ascii;  // as the whole table was read
    bool decimal_commas = false;  // an X or Y with a decimal comma
    bool age_decimal_commas = false;  // an age (of the column or the ages table) with one
    std::int64_t rows = 0;
    std::vector<Sample> samples;  // in the order of their first row
    // Rows left out before a sample could be named (no name, too few fields).
    Sample unnamed;
    float x_max = 0, y_max = 0;
    std::int64_t negative = 0;  // pairs with a negative X or Y
    std::string sha256;  // of the table's bytes as they were read (set by the caller, who hashes them)
};

inline constexpr std::size_t left_out_shown = 3;

// The header's columns are resolved by the caller; the reader stands after the header. Every
// pair's line goes to `pairs` under its sample's number, so that the folder is written without
// a second read of the table.
Survey survey_table(TableReader& reader, const Columns& columns, PairStore& pairs);

}  // namespace prep
