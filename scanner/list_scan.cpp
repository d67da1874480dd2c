// The gridder's sample loop without the grid: each record's names checked, each sample file scanned.
#include "list_scan.h"

#include <algorithm>
#include <map>

#include "recordio/fixed_field.h"
#include "recordio/statements.h"
#include "sample_names.h"

namespace scanner {

namespace {

constexpr int list_unit = 14;
constexpr int sample_unit = 15;
constexpr int grid_unit = 16;

void check_name(RecordScan& scan, std::string_view record) {
    const std::string_view stem = record.substr(0, gridder::stem_length);
    if (stem.find_first_not_of(' ') == std::string_view::npos) {
        scan.findings.push_back(RecordFinding::blank_name);
    } else if (stem.find(' ') != std::string_view::npos) {
        scan.findings.push_back(RecordFinding::short_name);
    } else if (record.substr(gridder::stem_length) != ".txt") {
        scan.findings.push_back(RecordFinding::not_txt);
    }
}

}  // namespace

bool RecordScan::has(RecordFinding kind) const {
    return std::find(findings.begin(), findings.end(), kind) != findings.end();
}

ListScan scan_list(std::string_view list_name, const std::optional<GridExtent>& grid) {
    static const recordio::Format a20("(A20)");
    ListScan scan;
    const recordio::FixedField<20> list(list_name);
    if (const auto opened = recordio::open_status(list_unit, list, recordio::Status::old_file); !opened.ok()) {
        scan.error = opened.message;
        return scan;
    }
    std::map<std::string, std::int64_t, std::less<>> stems;  // stem -> line of its first record
    recordio::FixedField<20> record, input;
    recordio::FixedField<24> output;
    for (;;) {
        const recordio::IoStatus read = recordio::read_status(list_unit, a20, record);
        if (read.kind == recordio::IoStatus::Kind::end_of_file) break;
        if (!read.ok()) {
            scan.error = read.message;
            break;
        }
        RecordScan& r = scan.records.emplace_back();
        r.line = read.first_line;
        r.record = std::string(record.view());
        gridder::sample_file_name(input, record);
        gridder::grid_file_name(output, record);
        r.input = std::string(input.view());
        r.output = std::string(output.view());
        check_name(r, r.record);

        const auto [earlier, first] = stems.try_emplace(r.record.substr(0, gridder::stem_length), r.line);
        if (!first) {
            // The same sample file as the earlier record's: scanned there already.
            r.findings.push_back(RecordFinding::same_stem);
            r.same_stem_as = earlier->second;
            continue;
        }
        if (recordio::open_status(grid_unit, output, recordio::Status::old_file).ok()) {
            r.findings.push_back(RecordFinding::grid_exists);
            recordio::close(grid_unit);
        }

        const recordio::IoStatus opened = recordio::open_status(sample_unit, input, recordio::Status::old_file);
        if (!opened.ok()) {
            r.findings.push_back(RecordFinding::sample_missing);
            r.open_message = opened.message;
            continue;
        }
        r.sample = scan_sample(sample_unit, grid);
        recordio::close(sample_unit);
    }
    recordio::close(list_unit);
    return scan;
}

}  // namespace scanner
