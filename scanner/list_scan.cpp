// The gridder's sample loop without the grid: each record's names checked, each sample file scanned.
#include "list_scan.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "recordio/fixed_field.h"
#include "recordio/statements.h"
#include "rules/sample_names.h"
#include "rules/missing_words.h"
#include "word_kinds.h"

namespace scanner {

namespace {

constexpr int list_unit = 14;
constexpr int sample_unit = 15;

void check_name(RecordScan& scan, std::string_view record) {
    const std::string_view stem = record.substr(0, rules::stem_length);
    // A blank inside the stem is part of the file's name, which xybinner opens as it is; blanks
    // at its end are the padding of a record shorter than 20 characters.
    if (stem.find_first_not_of(' ') == std::string_view::npos) {
        scan.findings.push_back(RecordFinding::blank_name);
    } else if (stem.back() == ' ') {
        scan.findings.push_back(RecordFinding::short_name);
    } else if (record.substr(rules::stem_length) != rules::sample_suffix) {
        scan.findings.push_back(RecordFinding::not_txt);
    }
}

// Any directory entry of that name stops xybinner's OPEN with STATUS "NEW": a file, a folder, a
// link that leads nowhere. Looking it up opens nothing, so a FIFO cannot block the scan.
bool name_taken(std::string_view field) {
    // The OPEN takes the name without its trailing blanks.
    const std::string name(field.substr(0, field.find_last_not_of(' ') + 1));
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(name, ec);
    return status.type() != std::filesystem::file_type::not_found && status.type() != std::filesystem::file_type::none;
}

// A device or a FIFO under the sample's name: /dev/zero, for one, is a line that never ends.
bool special_file(std::string_view field) {
    const std::string name(field.substr(0, field.find_last_not_of(' ') + 1));
    std::error_code ec;
    const auto status = std::filesystem::status(name, ec);
    using std::filesystem::file_type;
    return !ec && status.type() != file_type::regular && status.type() != file_type::directory &&
           status.type() != file_type::not_found;
}

bool folder_read_only() {
    // No write permission for anyone: the grid files cannot be created (ACLs and the superuser
    // aside, which the permission bits do not show).
    std::error_code ec;
    const auto perms = std::filesystem::status(".", ec).permissions();
    using std::filesystem::perms;
    return !ec && (perms & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none;
}

}  // namespace

bool RecordScan::has(RecordFinding kind) const {
    return std::find(findings.begin(), findings.end(), kind) != findings.end();
}

ListScan scan_list(std::string_view list_name, const std::optional<GridExtent>& grid, const ClassEdges* edges,
                   const RecordSink& each, const PairSink* typed) {
    static const recordio::Format a20("(A20)");
    ListScan scan;
    scan.folder_read_only = folder_read_only();
    const recordio::FixedField<20> list(list_name);
    if (special_file(list.view())) {
        scan.error = "not a file but a device or a FIFO";
        return scan;
    }
    if (const auto opened = recordio::open_status(list_unit, list, recordio::Status::old_file); !opened.ok()) {
        scan.error = opened.message;
        return scan;
    }
    std::map<std::string, std::int64_t, std::less<>> stems;  // stem -> line of its first record
    recordio::FixedField<20> record, input;
    recordio::FixedField<24> output;
    CarriedPair carried;
    for (;;) {
        const recordio::IoStatus read = recordio::read_status(list_unit, a20, record);
        if (read.kind == recordio::IoStatus::Kind::end_of_file) break;
        if (!read.ok()) {
            scan.error = read.message;
            break;
        }
        ++scan.records;
        RecordScan r;
        r.line = read.first_line;
        r.record = std::string(record.view());
        rules::sample_file_name(input, record);
        rules::grid_file_name(output, record);
        r.input = std::string(input.view());
        r.output = std::string(output.view());
        check_name(r, r.record);
        if (r.line == 1 && r.record.rfind(rules::byte_order_mark, 0) == 0) r.findings.push_back(RecordFinding::list_bom);

        const auto [earlier, first] = stems.try_emplace(r.record.substr(0, rules::stem_length), r.line);
        if (!first) {
            // The same sample file as the earlier record's: scanned there already.
            r.findings.push_back(RecordFinding::same_stem);
            r.same_stem_as = earlier->second;
            each(r);
            continue;
        }
        if (name_taken(output.view())) r.findings.push_back(RecordFinding::grid_exists);

        if (special_file(input.view())) {
            r.findings.push_back(RecordFinding::not_a_file);
            each(r);
            continue;
        }
        const recordio::IoStatus opened = recordio::open_status(sample_unit, input, recordio::Status::old_file);
        if (!opened.ok()) {
            r.findings.push_back(RecordFinding::sample_missing);
            r.open_message = opened.message;
            each(r);
            continue;
        }
        r.sample = scan_sample(sample_unit, grid, carried, edges, typed);
        recordio::close(sample_unit);
        each(r);
    }
    recordio::close(list_unit);
    return scan;
}

}  // namespace scanner
