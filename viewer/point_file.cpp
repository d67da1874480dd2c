// Reads point records "X,Y,Z,F" as the converters write them and splits them into samples.
#include "point_file.h"

#include <charconv>
#include <fstream>
#include <set>
#include <string_view>

namespace viewer {

namespace {

// The result is a view into the caller's text and lives no longer than that. Only spaces are
// removed, not tabs.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

bool all_asterisks(std::string_view field) {
    // An empty field does not count as asterisks; it goes on to number(), which refuses it, so the
    // file is rejected rather than the record left out.
    return !field.empty() && field.find_first_not_of('*') == std::string_view::npos;
}

std::optional<double> number(std::string_view field) {
    double value = 0;
    // from_chars skips no leading blanks, so the field must come trimmed, and it ignores the
    // locale, so the decimal sign is a point everywhere. A rest such as the "x" of "1.5x" makes
    // the field invalid.
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size() || field.empty()) return std::nullopt;
    return value;
}

std::string where(const std::string& path, long line) { return path + " line " + std::to_string(line); }

// The file's stem: its name without the variant's suffix and the blanks before it (a grid file
// name shorter than 16 characters leaves blanks in the point file's name).
std::string stem_of(const std::string& path, Variant variant) {
    std::string name = base_name(path);
    const std::string_view suffix = text_of(variant).suffix;
    // With a variant given by the user the name may lack the suffix; it then stays whole,
    // extension included.
    if (std::string_view(name).ends_with(suffix)) name.resize(name.size() - suffix.size());
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // A file named just "_XYZFn.txt" would have no stem left, so its full name is used.
    return name.empty() ? base_name(path) : name;
}

// One file's records, appended to the stack as samples.
void read_file(const std::string& path, Stack& stack) {
    // Binary mode, together with removing '\r' below, reads both kinds of line ends alike on every
    // platform.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PointFileError(path + ": cannot be read");
    const std::size_t first_sample = stack.samples.size();
    std::string line_text;
    std::string first_cell;  // the X and Y fields of the file's first record
    std::string previous_z;
    // Points into stack.samples, where adding a sample may move the elements; it is therefore set
    // anew after each push_back.
    Sample* current = nullptr;
    for (long line = 1; std::getline(in, line_text); ++line) {
        if (!line_text.empty() && line_text.back() == '\r') line_text.pop_back();
        std::string_view fields[4];
        std::string_view rest = line_text;
        int count = 0;
        // A fifth pass only counts, so that extra fields are noticed: "1,2,3,4,5" ends with count
        // 5, "1,2,3" with 3. An empty line gives 1 and is an error as well.
        for (std::size_t comma = 0; comma != std::string_view::npos && count <= 4; ++count) {
            comma = rest.find(',');
            if (count < 4) fields[count] = rest.substr(0, comma);
            rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
        }
        if (count != 4) throw PointFileError(where(path, line) + ": not a point record X,Y,Z,F: " + line_text);

        const std::string cell = std::string(fields[0]) + "," + std::string(fields[1]);
        const std::string z_text(trimmed(fields[2]));
        // Taken from the first line even if that record is then left out, so the later samples are
        // still recognised by their first cell.
        if (line == 1) first_cell = cell;
        // The return to the first cell separates two neighbouring samples of equal Z; the change
        // of Z separates samples whose first cell does not show it. Both compare the text, so no
        // rounding plays a part and asterisks can be compared too.
        const bool new_sample = current == nullptr || cell == first_cell || z_text != previous_z;
        previous_z = z_text;
        // The sample is added only with its first kept record. If its opening records are left
        // out, it starts at the next good one, and a sample without any good record does not
        // appear.
        if (new_sample) current = nullptr;

        static constexpr std::string_view names[4] = {"X", "Y", "Z", "F"};
        double values[4] = {};
        std::string asterisks;
        for (int i = 0; i < 4; ++i) {
            const std::string_view field = trimmed(fields[i]);
            if (all_asterisks(field)) {
                asterisks += asterisks.empty() ? std::string(names[i]) : " and " + std::string(names[i]);
                // The remaining fields are still checked, so a record with asterisks and a
                // malformed field stops the reading.
                continue;
            }
            const std::optional<double> value = number(field);
            if (!value) throw PointFileError(where(path, line) + ": field " + std::string(names[i]) +
                                             " is not a number: " + line_text);
            values[i] = *value;
        }
        if (!asterisks.empty()) {
            stack.skipped.push_back({path, line, asterisks});
            continue;
        }
        if (current == nullptr) {
            stack.samples.push_back({path, {}, z_text, values[2], {}});
            current = &stack.samples.back();
        }
        current->records.push_back({values[0], values[1], values[2], values[3], line});
    }
    // getline ends the loop at the end of the file and on a read error alike; bad() tells the
    // error.
    if (in.bad()) throw PointFileError(path + ": cannot be read");

    const std::string stem = stem_of(path, stack.variant);
    // Names wait until the file is read, since they depend on its number of samples: one gives
    // "ALL", two give "ALL #1" and "ALL #2".
    const std::size_t in_file = stack.samples.size() - first_sample;
    for (std::size_t k = first_sample; k < stack.samples.size(); ++k)
        stack.samples[k].name = in_file == 1 ? stem : stem + " #" + std::to_string(k - first_sample + 1);
}

}  // namespace

std::string base_name(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Stack read_stack(const std::vector<std::string>& paths, std::optional<Variant> given) {
    Stack stack{given.value_or(Variant::scaled), {}, {}};
    if (!given) {
        // Holds each variant once, so a size above 1 means a mixture. Without a given variant,
        // paths must not be empty, or there would be no element to take below; main checks this
        // first.
        std::set<int> found;
        std::string unnamed;
        for (const std::string& path : paths) {
            const std::optional<Variant> variant = variant_of_file_name(base_name(path));
            if (variant) found.insert(static_cast<int>(*variant));
            else unnamed += (unnamed.empty() ? "" : ", ") + path;
        }
        if (!unnamed.empty()) throw PointFileError("the name of " + unnamed + " does not tell the variant; give --variant");
        if (found.size() > 1) throw PointFileError("one view shows one variant; these files mix them");
        stack.variant = static_cast<Variant>(*found.begin());
    }
    // The variant must be settled by now, because read_file uses its suffix to form the names. The
    // order of the paths becomes the order of the samples.
    for (const std::string& path : paths) read_file(path, stack);
    return stack;
}

}  // namespace viewer
