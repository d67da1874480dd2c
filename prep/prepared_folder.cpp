// Writing the prepared folder: the pairs that the survey kept appended to their files chunk by chunk, the lists last.
#include "prepared_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "cell_value.h"
#include "made_by.h"
#include "rules/ending_signals.h"
#include "rules/missing_words.h"
#include "rules/sha256.h"
#include "rules/csv_field.h"
#include "rules/sample_names.h"

namespace prep {

namespace fs = std::filesystem;

namespace {


// Writes the bytes to a file; first: the file is new and must not exist yet. A write that fails
// takes back what it wrote (the new file removed, an appended part cut off), so that every file
// holds only whole lines: those of the writes that succeeded.
std::string put(const fs::path& path, std::string_view bytes, bool first) {
    std::error_code ec;
    if (first && fs::exists(fs::symlink_status(path, ec))) return path.string() + ": exists already";
    const std::uintmax_t before = first ? 0 : fs::file_size(path, ec);
    auto take_back = [&] {
        if (first) {
            fs::remove(path, ec);
        } else {
            fs::resize_file(path, before, ec);
        }
    };
    // Text mode: lines end as the system's text files do (CR LF on Windows), as the other
    // programs write theirs; xybinner and the converters read either.
    std::ofstream out(path, std::ios::out | (first ? std::ios::trunc : std::ios::app));
    if (!out) return path.string() + ": cannot be created: " + std::strerror(errno);
    errno = 0;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    const int write_error = errno;
    out.close();
    if (out.fail()) {
        take_back();
        // A full disk, or the file size limit (EFBIG) that a shell's ulimit -f sets.
        if (write_error == 0 || write_error == ENOSPC) return path.string() + ": could not be written (disk full?)";
        return path.string() + ": could not be written: " + std::strerror(write_error);
    }
    return {};
}

// The files this run made, removed again with the folder after an ending signal.
bool remove_made(const fs::path& dir, const std::vector<fs::path>& made) {
    std::error_code ec;
    for (const fs::path& p : made) fs::remove(p, ec);
    return fs::remove(dir, ec);
}

}  // namespace

FolderOutcome write_folder(const std::string& folder, PairStore& pairs, const Survey& survey, bool with_ages,
                           const std::vector<std::string>& arguments, const std::string& table,
                           const std::string& ages_table) {
    FolderOutcome outcome;
    // The table's digest was taken from the very bytes that the survey read; the ages table,
    // small, is read once more in blocks for its own.
    const TableDigest table_digest{table, survey.sha256};
    std::optional<TableDigest> ages_digest;
    if (!ages_table.empty()) {
        const std::optional<std::string> digest = rules::file_sha256_hex(ages_table);
        if (!digest) {
            outcome.error = ages_table + ": could not be read to its end for its SHA-256; nothing written";
            return outcome;
        }
        ages_digest = TableDigest{ages_table, *digest};
    }

    const fs::path dir(folder);
    std::error_code ec;
    // The system's answer decides, not an earlier look: of two runs that race, one creates it.
    if (fs::exists(fs::symlink_status(dir, ec)) || (!fs::create_directory(dir, ec) && !ec)) {
        outcome.error = folder + ": exists already; xyprep writes a new folder only";
        return outcome;
    }
    if (ec) {
        outcome.error = folder + ": cannot be created: " + ec.message();
        return outcome;
    }
    outcome.created = true;
    std::vector<fs::path> made;
    auto interrupted = [&] {
        outcome.signal = rules::EndingSignalWatch::caught();
        if (outcome.signal == 0) return false;
        outcome.removed = remove_made(dir, made);
        return true;
    };
    try {
        std::vector<bool> created(survey.samples.size(), false);
        auto write = [&](const fs::path& path, const std::string_view bytes, bool first) {
            if (first) made.push_back(path);
            std::string failed = put(path, bytes, first);
            if (interrupted()) return std::string("interrupted");
            return failed;
        };
        // Each chunk appended to its sample's file; a sample with no pair has no chunk and gets
        // no file: an empty grid would look like a measured one.
        std::string chunk_failed;
        const bool all = pairs.for_each_chunk([&](std::size_t k, std::string_view lines) {
            const fs::path path = dir / (survey.samples[k].stem + std::string(rules::sample_suffix));
            chunk_failed = write(path, lines, !created[k]);
            created[k] = true;
            return chunk_failed.empty();
        });
        if (!all) {
            if (chunk_failed.empty()) chunk_failed = pairs.error();
            if (!outcome.signal) outcome.error = chunk_failed;
            return outcome;
        }

        // The lists last: a folder that holds them holds every sample file complete.
        // The stem table opens in a spreadsheet as the table came from it: a semicolon table's
        // conventions (semicolons, and decimal commas when its numbers had them) are those of a
        // spreadsheet whose numbers use decimal commas, which would read "1.25" as a date; the
        // byte-order mark makes it read the names as UTF-8, not in the system's code page.
        const char d = survey.delimiter == Delimiter::semicolon ? ';' : ',';
        const bool age_commas = d == ';' && (survey.decimal_commas || survey.age_decimal_commas);
        std::string grid_list, converter_list, stems(rules::byte_order_mark);
        for (const char* column : {"stem", "sample", "age", "pairs", "left_out"}) {
            stems.append(stems.size() == rules::byte_order_mark.size() ? "" : std::string(1, d)).append(column);
        }
        stems.push_back('\n');
        for (const Sample& s : survey.samples) {
            if (s.pairs > 0) grid_list.append(s.stem).append(rules::sample_suffix).append("\n");
            if (with_ages && s.pairs > 0) {
                converter_list.append(s.age_columns).append(" ").append(s.stem).append(rules::grid_suffix).append("\n");
            }
            std::string age = s.age;
            if (age_commas) std::replace(age.begin(), age.end(), '.', ',');
            stems.append(s.stem).push_back(d);
            stems.append(rules::csv_field(shown_text(s.name, true), d)).push_back(d);
            stems.append(rules::csv_field(age, d)).push_back(d);
            stems.append(std::to_string(s.pairs)).append(1, d).append(std::to_string(s.left_out)).append("\n");
        }
        const std::string made_by = made_by_text(arguments, table_digest, ages_digest);
        std::vector<std::pair<const char*, const std::string*>> lists{{made_by_name, &made_by},
                                                                      {gridder_list_name, &grid_list}};
        if (with_ages) lists.emplace_back(converter_list_name, &converter_list);
        lists.emplace_back(stem_table_name, &stems);
        for (const auto& [name, bytes] : lists) {
            if (auto failed = write(dir / name, *bytes, true); !failed.empty()) {
                if (!outcome.signal) outcome.error = failed;
                return outcome;
            }
        }
    } catch (const std::bad_alloc&) {
        outcome.error = "out of memory while the files were written";
    }
    return outcome;
}

}  // namespace prep
