// Reads the whole table once, keeping per sample only counts and the first few rows left out.
#include "survey.h"

#include <algorithm>

#include "rules/age_field.h"
#include "cell_value.h"
#include "stems.h"

namespace prep {

std::size_t Columns::needed() const {
    std::size_t n = std::max({sample, x, y}) + 1;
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

}  // namespace

Survey survey_table(TableReader& reader, const Columns& columns) {
    Survey survey;
    survey.delimiter = reader.delimiter();
    survey.bom = reader.had_bom();
    const bool decimal_commas = reader.delimiter() != Delimiter::comma;
    SampleIndex index;
    StemMaker stems;
    bool any_pair = false;
    Row row;
    while (reader.next(row)) {
        ++survey.rows;
        if (row.fields.size() < columns.needed()) {
            leave_out(survey.unnamed, row.line,
                      "only " + std::to_string(row.fields.size()) + " fields, " + std::to_string(columns.needed()) +
                          " needed");
            continue;
        }
        const std::string& name = row.fields[columns.sample];
        if (name.empty()) {
            leave_out(survey.unnamed, row.line, "no sample name");
            continue;
        }
        auto [at, added] = index.try_emplace(name, survey.samples.size());
        if (added) {
            Sample& s = survey.samples.emplace_back();
            s.name = name;
            s.stem = stems.stem_for(name);
        }
        Sample& s = survey.samples[at->second];

        if (columns.age) {
            const CellValue age = read_cell(row.fields[*columns.age], decimal_commas);
            if (age.kind == CellValue::Kind::number) {
                if (s.age.empty()) {
                    s.age = age.text, s.age_line = row.line;
                } else if (!rules::same_age(age.text, s.age) && s.age_conflict.empty()) {
                    s.age_conflict = "line " + std::to_string(row.line) + " gives the age " + age.text +
                                     ", line " + std::to_string(s.age_line) + " gave " + s.age;
                }
            }
        }

        const CellValue x = read_cell(row.fields[columns.x], decimal_commas);
        const CellValue y = read_cell(row.fields[columns.y], decimal_commas);
        if (x.kind != CellValue::Kind::number) {
            leave_out(s, row.line, "X is " + left_out_reason(x, row.fields[columns.x]));
            continue;
        }
        if (y.kind != CellValue::Kind::number) {
            leave_out(s, row.line, "Y is " + left_out_reason(y, row.fields[columns.y]));
            continue;
        }
        survey.decimal_commas = survey.decimal_commas || x.decimal_comma || y.decimal_comma;
        ++s.pairs;
        const float xv = x.value, yv = y.value;
        if (xv < 0 || yv < 0) ++survey.negative;
        survey.x_max = any_pair ? std::max(survey.x_max, xv) : xv;
        survey.y_max = any_pair ? std::max(survey.y_max, yv) : yv;
        any_pair = true;
    }
    if (!reader.error().empty()) survey.error = reader.error();
    return survey;
}

}  // namespace prep
