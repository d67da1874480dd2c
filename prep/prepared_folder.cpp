// The second pass: pairs gathered per sample in bounded buffers, appended to their files when full.
#include "prepared_folder.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "cell_value.h"
#include "made_by.h"
#include "rules/ending_signals.h"
#include "rules/sha256.h"
#include "rules/sample_names.h"

namespace prep {

namespace fs = std::filesystem;

namespace {

// The pairs of all samples held at once before they are appended to their files.
constexpr std::size_t buffered_bytes = std::size_t{8} << 20;

// A field of the stem table, quoted when it holds a comma, a quote, a line end or edge blanks.
std::string csv_field(const std::string& text) {
    const bool quote = text.find_first_of(",\"\n\r") != std::string::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return text;
    std::string q = "\"";
    for (const char c : text) {
        if (c == '"') q.push_back('"');
        q.push_back(c);
    }
    q.push_back('"');
    return q;
}

// Writes the bytes to a file; first: the file is new and must not exist yet. A write that fails
// takes back what it wrote (the new file removed, an appended part cut off), so that every file
// holds only whole lines: those of the writes that succeeded.
std::string put(const fs::path& path, const std::string& bytes, bool first) {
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

FolderOutcome write_folder(const std::string& folder, const std::string& table, std::optional<Delimiter> given,
                           const Columns& columns, const Survey& survey, bool with_ages,
                           const std::vector<std::string>& arguments, const std::string& ages_table) {
    FolderOutcome outcome;
    // Each table read once more, in blocks, for its digest.
    auto digest_of = [&](const std::string& name) -> std::optional<TableDigest> {
        const std::optional<std::string> digest = rules::file_sha256_hex(name);
        if (!digest) outcome.error = name + ": could not be read to its end for its SHA-256; nothing written";
        return digest ? std::optional<TableDigest>(TableDigest{name, *digest}) : std::nullopt;
    };
    const std::optional<TableDigest> table_digest = digest_of(table);
    if (!table_digest) return outcome;
    std::optional<TableDigest> ages_digest;
    if (!ages_table.empty() && !(ages_digest = digest_of(ages_table))) return outcome;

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
        TableReader reader(table);
        Row row;
        if (!reader.read_header(given, row)) {
            outcome.error = table + ": " + reader.error();
            return outcome;
        }
        const bool decimal_commas = reader.delimiter() != Delimiter::comma;
        SampleIndex index;
        for (std::size_t k = 0; k < survey.samples.size(); ++k) index.emplace(survey.samples[k].name, k);

        std::vector<std::string> buffers(survey.samples.size());
        std::vector<bool> created(survey.samples.size(), false);
        std::vector<std::int64_t> written(survey.samples.size(), 0);
        std::size_t held = 0;
        auto write = [&](const fs::path& path, const std::string& bytes, bool first) {
            if (first) made.push_back(path);
            std::string failed = put(path, bytes, first);
            if (interrupted()) return std::string("interrupted");
            return failed;
        };
        auto flush = [&]() -> std::string {
            for (std::size_t k = 0; k < buffers.size(); ++k) {
                // A sample with no pair gets no file: an empty grid would look like a measured one.
                if (survey.samples[k].pairs == 0 || (buffers[k].empty() && created[k])) continue;
                const fs::path path = dir / (survey.samples[k].stem + std::string(rules::sample_suffix));
                if (auto failed = write(path, buffers[k], !created[k]); !failed.empty()) return failed;
                created[k] = true;
                buffers[k].clear();
                buffers[k].shrink_to_fit();
            }
            held = 0;
            return {};
        };
        while (reader.next(row)) {
            if (interrupted()) return outcome;
            if (row.fields.size() < columns.needed()) continue;
            const auto at = index.find(row.fields[columns.sample]);
            if (at == index.end()) continue;
            const CellValue x = read_cell(row.fields[columns.x], decimal_commas);
            const CellValue y = read_cell(row.fields[columns.y], decimal_commas);
            if (x.kind != CellValue::Kind::number || y.kind != CellValue::Kind::number) continue;
            std::string& b = buffers[at->second];
            b.append(x.text).append(" ").append(y.text).append("\n");
            held += x.text.size() + y.text.size() + 2;
            ++written[at->second];
            if (held >= buffered_bytes) {
                if (auto failed = flush(); !failed.empty()) {
                    if (!outcome.signal) outcome.error = failed;
                    return outcome;
                }
            }
        }
        if (!reader.error().empty()) {
            outcome.error = table + ": " + reader.error();
            return outcome;
        }
        for (std::size_t k = 0; k < survey.samples.size(); ++k) {
            if (written[k] != survey.samples[k].pairs) {
                outcome.error = table + ": changed while it was read";
                return outcome;
            }
        }
        if (auto failed = flush(); !failed.empty()) {
            if (!outcome.signal) outcome.error = failed;
            return outcome;
        }

        // The lists last: a folder that holds them holds every sample file complete.
        std::string grid_list, converter_list, stems = "stem,sample,age,pairs,left_out\n";
        for (const Sample& s : survey.samples) {
            if (s.pairs > 0) grid_list.append(s.stem).append(rules::sample_suffix).append("\n");
            if (with_ages && s.pairs > 0) {
                converter_list.append(s.age_columns).append(" ").append(s.stem).append(rules::grid_suffix).append("\n");
            }
            stems.append(s.stem).append(",").append(csv_field(shown_text(s.name, true))).append(",");
            stems.append(csv_field(s.age)).append(",");
            stems.append(std::to_string(s.pairs)).append(",").append(std::to_string(s.left_out)).append("\n");
        }
        const std::string made_by = made_by_text(arguments, *table_digest, ages_digest);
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
