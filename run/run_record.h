// The record of a run: what made each file of the folder, so that the run can be checked and repeated.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace run {

inline constexpr const char* record_name = "run_record.txt";

// One program's part in the run: the answers typed at its console, or its arguments.
struct ProgramPart {
    std::string program;
    std::vector<std::string> answers;  // typed lines; the reply to the closing pause is last
    std::vector<std::string> arguments;
};

struct RunRecord {
    std::vector<std::string> arguments;  // xyrun's, after its name
    std::string again;                   // the record that this run repeats, or ""
    std::string table, table_sha256;
    std::string ages, ages_sha256;       // with --ages
    std::vector<ProgramPart> parts;
    std::vector<std::pair<std::string, std::string>> files;  // name, SHA-256
};

// The record's text, one fact a line ("argument: ...", "table SHA-256: ...", "file: HASH  NAME").
std::string record_text(const RunRecord& record);

// The arguments and the tables' digests of a record, read back; empty, with the reason, when the
// file is not a run record.
std::optional<RunRecord> read_record(const std::string& path, std::string& why);

}  // namespace run
