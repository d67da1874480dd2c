// Writes a run's record line by line and reads back what a repeated run needs from it.
#include "run_record.h"

#include <fstream>

#include "kit/version.h"
#include "prep/made_by.h"

namespace run {

namespace {

// Turns a run into lines of text that start with a key, and gets back from them the arguments, the
// table names and their digests. Writer and reader share these keys, so changing one changes what
// can be read from records already written. The other lines are for people, and the reader passes
// over them.
constexpr std::string_view argument_key = "argument: ";
constexpr std::string_view table_key = "table: ";
constexpr std::string_view table_digest_key = "table SHA-256: ";
constexpr std::string_view ages_key = "ages: ";
constexpr std::string_view ages_digest_key = "ages SHA-256: ";

}  // namespace

std::string record_text(const RunRecord& r) {
    std::string text = kit::version_text("xyrun");
    std::string command = "xyrun";
    // Quoted for pasting into a shell; read_record uses the unquoted argument lines below instead,
    // so no quoting has to be undone.
    for (const std::string& a : r.arguments) command.append(" ").append(prep::shell_quoted(a));
    text += "command: " + command + "\n";
    if (!r.again.empty()) text += "repeats: " + r.again + "\n";
    // One line for each argument, in order. An empty argument still gets its line and comes back
    // as an empty string.
    for (const std::string& a : r.arguments) text += std::string(argument_key) + a + "\n";
    text += std::string(table_key) + r.table + "\n" + std::string(table_digest_key) + r.table_sha256 + "\n";
    if (!r.ages.empty()) text += std::string(ages_key) + r.ages + "\n" + std::string(ages_digest_key) + r.ages_sha256 + "\n";
    for (const ProgramPart& p : r.parts) {
        for (const std::string& a : p.answers) text += p.program + " answer: " + a + "\n";
        if (!p.arguments.empty()) {
            std::string line = p.program + " command: " + p.program;
            for (const std::string& a : p.arguments) line.append(" ").append(prep::shell_quoted(a));
            text += line + "\n";
        }
    }
    for (const auto& [name, digest] : r.files) text += "file: " + digest + "  " + name + "\n";
    return text;
}

std::optional<RunRecord> read_record(const std::string& path, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot be opened";
        return std::nullopt;
    }
    RunRecord r;
    std::string line, first;
    bool has_first = false;
    while (std::getline(in, line)) {
        // Lets a record whose lines end in CR LF read the same as one with LF alone.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The flag tells an empty first line from no line read yet, so a later line cannot pass
        // for the heading.
        if (!has_first) first = line, has_first = true;
        const auto value = [&](std::string_view key) { return line.substr(key.size()); };
        if (line.starts_with(argument_key)) r.arguments.push_back(value(argument_key));
        else if (line.starts_with(table_digest_key)) r.table_sha256 = value(table_digest_key);
        else if (line.starts_with(table_key)) r.table = value(table_key);
        else if (line.starts_with(ages_digest_key)) r.ages_sha256 = value(ages_digest_key);
        else if (line.starts_with(ages_key)) r.ages = value(ages_key);
    }
    // Reaching the end of the file also stops the loop, but only a read error sets bad.
    if (in.bad()) {
        why = "cannot be read";
        return std::nullopt;
    }
    // Without arguments or the table's digest, a repeat could neither be started nor compared with
    // its table.
    if (!first.starts_with("xyrun ") || r.arguments.empty() || r.table_sha256.empty()) {
        why = "is not the record of a run of xyrun";
        return std::nullopt;
    }
    return r;
}

}  // namespace run
