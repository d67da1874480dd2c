// Reads point records "X,Y,Z,F" as the converters write them and splits them into samples.
#include "point_file.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string_view>

#include "rules/sha256.h"
#include "shown_text.h"

namespace viewer {

namespace {

// A point record is 28 characters ("0.0370,0.0189, -0.500,  5.00"); a line much longer is no
// record, and is refused as soon as it is known to be longer, without being held.
constexpr std::size_t longest_line = 128;
// How much of a refused line a report quotes.
constexpr std::size_t quoted_bytes = 60;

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

enum class Reading { number, not_a_number, not_finite };

// A field's number: the whole field, in from_chars' syntax, and finite ("nan" and "inf" are no
// converter's output).
Reading number(std::string_view field, double& value) {
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size() || field.empty()) return Reading::not_a_number;
    return std::isfinite(value) ? Reading::number : Reading::not_finite;
}

std::string where(const std::string& path, long line) { return shown_name(path) + " line " + std::to_string(line); }

// The file's stem: its name without the variant's suffix and the blanks before it (a grid file
// name shorter than 16 characters leaves blanks in the point file's name).
std::string stem_of(const std::string& path, Variant variant) {
    std::string name = base_name(path);
    if (has_suffix(name, variant)) name.resize(name.size() - text_of(variant).suffix.size());
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name.empty() ? base_name(path) : name;
}

// The lines of a file, read a block at a time; a line is held only up to longest_line + 1 bytes.
// Each block is hashed as it is read, so the file's digest costs no second reading.
class LineSource {
public:
    explicit LineSource(std::istream& in) : in_(in) {}

    enum class Got { line, too_long, end };

    // The next line without its LF; too_long leaves its first bytes in `line`.
    Got next(std::string& line) {
        line.clear();
        for (;;) {
            if (at_ == size_ && !refill()) {
                if (!partial_) return Got::end;
                partial_ = false;  // the last line, without a line end
                return Got::line;
            }
            const char* begin = block_ + at_;
            const void* found = std::memchr(begin, '\n', size_ - at_);
            const std::size_t length = found ? static_cast<const char*>(found) - begin : size_ - at_;
            if (line.size() + length > longest_line + 1) {
                line.append(begin, longest_line + 1 - line.size());
                return Got::too_long;
            }
            line.append(begin, length);
            at_ += length;
            if (found) {
                ++at_;
                partial_ = false;
                return Got::line;
            }
            partial_ = true;
        }
    }

    bool failed() const { return in_.bad(); }

    // The SHA-256 of the bytes read, once the last line has been returned.
    std::string digest() { return hash_.finish_hex(); }

private:
    bool refill() {
        in_.read(block_, sizeof block_);
        size_ = static_cast<std::size_t>(in_.gcount());
        at_ = 0;
        hash_.add(std::string_view(block_, size_));
        return size_ > 0;
    }

    std::istream& in_;
    char block_[1 << 16];
    std::size_t size_ = 0, at_ = 0;
    bool partial_ = false;  // a line has begun and not yet ended
    rules::Sha256 hash_;
};

// One file's records, appended to the stack as samples.
void read_file(const std::string& path, Stack& stack) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PointFileError(shown_name(path) + ": cannot be read");
    const std::size_t first_sample = stack.samples.size();
    const auto source = std::make_unique<LineSource>(in);
    std::string line_text;
    std::string first_cell;  // the X and Y fields of the file's first record
    std::string previous_z;
    Sample* current = nullptr;
    for (long line = 1;; ++line) {
        const LineSource::Got got = source->next(line_text);
        if (got == LineSource::Got::end) break;
        if (got == LineSource::Got::too_long)
            throw PointFileError(where(path, line) + ": longer than " + std::to_string(longest_line) +
                                 " characters, not a point record X,Y,Z,F: " + shown_line(line_text, quoted_bytes));
        if (!line_text.empty() && line_text.back() == '\r') line_text.pop_back();
        std::string_view fields[4];
        std::string_view rest = line_text;
        int count = 0;
        for (std::size_t comma = 0; comma != std::string_view::npos && count <= 4; ++count) {
            comma = rest.find(',');
            if (count < 4) fields[count] = rest.substr(0, comma);
            rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
        }
        if (count != 4)
            throw PointFileError(where(path, line) + ": not a point record X,Y,Z,F: " +
                                 shown_line(line_text, quoted_bytes));

        const std::string cell = std::string(fields[0]) + "," + std::string(fields[1]);
        const std::string z_text(trimmed(fields[2]));
        if (line == 1) first_cell = cell;
        const bool new_sample = current == nullptr || cell == first_cell || z_text != previous_z;
        previous_z = z_text;
        if (new_sample) current = nullptr;

        static constexpr std::string_view names[4] = {"X", "Y", "Z", "F"};
        double values[4] = {};
        std::string asterisks;
        for (int i = 0; i < 4; ++i) {
            const std::string_view field = trimmed(fields[i]);
            if (all_asterisks(field)) {
                asterisks += asterisks.empty() ? std::string(names[i]) : " and " + std::string(names[i]);
                continue;
            }
            switch (number(field, values[i])) {
            case Reading::number: break;
            case Reading::not_a_number:
                throw PointFileError(where(path, line) + ": field " + std::string(names[i]) +
                                     " is not a number: " + shown_line(line_text, quoted_bytes));
            case Reading::not_finite:
                throw PointFileError(where(path, line) + ": field " + std::string(names[i]) +
                                     " is not a finite number, not a point file: " + shown_line(line_text, quoted_bytes));
            }
        }
        if (!asterisks.empty()) {
            stack.skipped.push_back({path, line, asterisks});
            continue;
        }
        if (current == nullptr) {
            stack.samples.push_back({path, {}, z_text, values[2], {}, {}, {}});
            current = &stack.samples.back();
        }
        current->records.push_back({values[0], values[1], values[2], values[3], line});
    }
    if (source->failed()) throw PointFileError(shown_name(path) + ": cannot be read");
    stack.files.push_back({path, source->digest()});

    const std::string stem = stem_of(path, stack.variant);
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
    Stack stack{given.value_or(Variant::scaled), {}, {}, {}};
    if (!given) {
        std::set<int> found;
        std::string unnamed;
        for (const std::string& path : paths) {
            const std::optional<Variant> variant = variant_of_file_name(base_name(path));
            if (variant) found.insert(static_cast<int>(*variant));
            else unnamed += (unnamed.empty() ? "" : ", ") + shown_name(path);
        }
        if (!unnamed.empty()) throw PointFileError("the name of " + unnamed + " does not tell the variant; give --variant");
        if (found.size() > 1) throw PointFileError("one view shows one variant; these files mix them");
        stack.variant = static_cast<Variant>(*found.begin());
    }
    for (const std::string& path : paths) read_file(path, stack);
    return stack;
}

}  // namespace viewer
