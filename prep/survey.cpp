// Reads the whole table once: per sample its counts and first few rows left out, its pairs handed on.
#include "survey.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "rules/age_field.h"
#include "cell_value.h"
#include "row_read_ahead.h"
#include "stems.h"

namespace prep {

// Gathers per sample name the count of pairs, the count of rows left out and the first reasons,
// plus the table-wide maxima, in one pass over the rows after the header. A row ends up in the
// unnamed sample, in a named sample's left-out count or in its pair count. write_folder reads the
// table again and compares its own pair counts with these, so both passes must apply the same
// tests to a row.
std::size_t Columns::needed() const {
    std::size_t n = std::max({sample, x, y}) + 1;
    // With sample 0, X 2, Y 3 and age 5, n rises from 4 to 6: a row too short for its age is left
    // out even when its pair is there.
    if (age) n = std::max(n, *age + 1);
    return n;
}

namespace {

void leave_out(Sample& s, std::int64_t line, const std::string& why) {
    ++s.left_out;
    if (s.first_left_out.size() < left_out_shown) {
        s.first_left_out.push_back("line " + std::to_string(line) + ": " + why);
    }
}

// The key under which a sample's rows are gathered (its name without surrounding blanks),
// looked up by a view of the field without making a string of it.
struct NameHash {
    using is_transparent = void;
    // FNV-1a: names are short, and a row's name is hashed on every row of an interleaved table.
    std::size_t operator()(std::string_view name) const {
        std::uint64_t h = 0xcbf29ce484222325;
        for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3;
        return static_cast<std::size_t>(h);
    }
};
using SampleIndex = std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>>;

std::string reason(CellValue::Kind kind, std::string_view cell) {
    CellValue value;
    value.kind = kind;
    return left_out_reason(value, cell);
}

}  // namespace

Survey survey_table(TableReader& reader, const Columns& columns, PairStore& pairs) {
    Survey survey;
    survey.delimiter = reader.delimiter();
    survey.bom = reader.had_bom();
    const bool decimal_commas = reader.delimiter() != Delimiter::comma;
    SampleIndex index;
    StemMaker stems;
    bool any_pair = false;
    const std::size_t needed = columns.needed();
    std::vector<std::size_t> cells{columns.sample, columns.x, columns.y};
    if (columns.age) cells.push_back(*columns.age);
    enum : std::size_t { sample_cell, x_cell, y_cell, age_cell };
    auto ahead = std::make_optional<RowReadAhead>(reader, cells, needed);
    // Rows of one sample mostly come together: the last one's number is tried first.
    std::size_t last = 0;
    bool any_sample = false;
    std::string error;
    for (bool more = true; more;) {
        const RowBatch& batch = ahead->next();
        more = !batch.last;
        error = batch.error;
        for (const ReadRow& row : batch.rows) {
            ++survey.rows;
            if (row.fields < needed) {
                leave_out(survey.unnamed, row.line,
                          "only " + std::to_string(row.fields) + " fields, " + std::to_string(needed) + " needed");
                continue;
            }
            const std::string_view name = batch.cell(row, sample_cell);
            if (name.empty()) {
                leave_out(survey.unnamed, row.line, "no sample name");
                continue;
            }
            if (!any_sample || survey.samples[last].name != name) {
                if (const auto at = index.find(name); at != index.end()) {
                    last = at->second;
                } else {
                    last = survey.samples.size();
                    index.emplace(std::string(name), last);
                    Sample& s = survey.samples.emplace_back();
                    s.name = std::string(name);
                    s.stem = stems.stem_for(name);
                }
                any_sample = true;
            }
            Sample& s = survey.samples[last];

            if (columns.age) {
                const CellValue age = read_cell(batch.cell(row, age_cell), decimal_commas);
                if (age.kind == CellValue::Kind::number) {
                    survey.age_decimal_commas = survey.age_decimal_commas || age.decimal_comma;
                    if (s.age.empty()) {
                        s.age = age.text, s.age_line = row.line;
                    } else if (!rules::same_age(age.text, s.age) && s.age_conflict.empty()) {
                        s.age_conflict = "line " + std::to_string(row.line) + " gives the age " + age.text +
                                         ", line " + std::to_string(s.age_line) + " gave " + s.age;
                    }
                }
            }

            // The pair's line is written straight into the sample's kept lines, and taken back
            // when a value is not a number.
            std::string& lines = pairs.lines(last);
            const std::size_t mark = lines.size();
            float xv = 0, yv = 0;
            bool x_comma = false, y_comma = false;
            // Each value's text, then the blank or the line end after it; the first one that is
            // not a number leaves the row out.
            auto kept = [&](std::size_t cell, const char* axis, float& value, bool& comma, char after) {
                const auto kind = read_cell_to(batch.cell(row, cell), decimal_commas, lines, value, comma);
                if (kind == CellValue::Kind::number) {
                    lines.push_back(after);
                    return true;
                }
                lines.resize(mark);
                leave_out(s, row.line, std::string(axis) + " is " + reason(kind, batch.cell(row, cell)));
                return false;
            };
            if (!kept(x_cell, "X", xv, x_comma, ' ') || !kept(y_cell, "Y", yv, y_comma, '\n')) continue;
            survey.decimal_commas = survey.decimal_commas || x_comma || y_comma;
            ++s.pairs;
            pairs.added(lines.size() - mark);
            if (!pairs.error().empty()) {
                more = false;
                break;
            }
            if (xv < 0 || yv < 0) ++survey.negative;
            survey.x_max = any_pair ? std::max(survey.x_max, xv) : xv;
            survey.y_max = any_pair ? std::max(survey.y_max, yv) : yv;
            any_pair = true;
        }
    }
    // The reading thread ends before the reader's caller takes it back.
    ahead.reset();
    survey.encoding = reader.encoding();
    if (!error.empty()) {
        survey.error = error;
    } else if (!pairs.error().empty()) {
        survey.error = pairs.error();
    }
    return survey;
}

}  // namespace prep
