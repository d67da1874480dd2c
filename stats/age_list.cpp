// The converter list's records read as the converters read them, each age kept by its sample's stem.
#include "age_list.h"

#include "recordio/fixed_field.h"
#include "recordio/statements.h"
#include "rules/decimal_text.h"
#include "rules/sample_names.h"

namespace stats {

namespace {
constexpr int list_unit = 13;  // the converters' unit for their list
}

AgeList read_age_list(std::string_view name) {
    AgeList ages;
    static const recordio::Format record_format("(F6.3,1X,A24)");
    if (const auto opened = recordio::open_status(list_unit, name, recordio::Status::old_file); !opened.ok()) {
        ages.error = opened.message;
        return ages;
    }
    for (;;) {
        float age = 0;
        recordio::FixedField<24> grid_file;
        const recordio::IoStatus read = recordio::read_status(list_unit, record_format, age, grid_file);
        if (read.kind == recordio::IoStatus::Kind::end_of_file) break;
        if (!read.ok()) {
            ages.error = "line " + std::to_string(read.first_line) + ": " + read.message;
            break;
        }
        const std::string stem(grid_file.view().substr(0, rules::stem_length));
        // The age as the converter holds it, in the digits it was typed with.
        ages.by_stem.emplace(stem, rules::shortest_text(age));
    }
    recordio::close(list_unit);
    return ages;
}

}  // namespace stats
