// List-directed READs, one value at a time, over the lines of the file.
#include "list_model.h"

#include <optional>

#include "decimal_model.h"

namespace fuzzmodel {

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

const char* const incomprehensible = "invalid number: incomprehensible list input";
const char* const not_an_integer = "invalid integer: read unexpected character";

// What one item takes: a value's text, or nothing (a null value).
struct Take {
    // Set for an r* form with nothing after the star; a bare comma or a slash skips its item
    // without using it.
    bool null = false;
    std::string text;
};

}  // namespace

// Each LF closes a line, so "a\nb" gives two lines and "a\n" gives one, with no empty line after
// it. Empty input gives none.
std::vector<std::string> split_lines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        // A last line without LF is kept as it stands, a trailing CR included.
        if (end == std::string_view::npos) {
            lines.emplace_back(bytes.substr(start));
            break;
        }
        std::string_view line = bytes.substr(start, end - start);
        // One CR at most belongs to the line end; any before it stays in the text.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

ListModel::ListModel(std::string_view bytes) : lines_(split_lines(bytes)) {}

ModelRead ListModel::read(const std::vector<ItemType>& items) {
    ModelRead out;
    out.values.resize(items.size());
    std::size_t line = next_line_;
    std::size_t pos = 0;
    bool slash = false;
    long copies_left = 0;  // of a repeated value (or null) still to hand out
    Take repeated;

    // Values converted before the failure stay in the result. At the end of the file this moves
    // next_line_ past the last line, so later READs meet the end again.
    auto fail = [&](ModelRead::Kind kind, const char* message) {
        out.kind = kind;
        out.message = message;
        next_line_ = line + 1;
        return out;
    };

    for (std::size_t k = 0; k < items.size(); ++k) {
        // Once a slash is seen, the remaining items keep assigned false.
        if (slash) continue;
        Take take;
        if (copies_left > 0) {
            --copies_left;
            take = repeated;
        } else {
            // The next value, null, or slash, over as many lines as it takes.
            for (;;) {
                if (line >= lines_.size()) return fail(ModelRead::Kind::end_of_file, "");
                const std::string& text = lines_[line];
                while (pos < text.size() && blank(text[pos])) ++pos;
                if (pos < text.size()) break;
                ++line;
                pos = 0;
            }
            const std::string& text = lines_[line];
            if (text[pos] == ',') {
                // Only this comma is consumed, so ",,5" gives two nulls and then 5.
                ++pos;
                continue;  // a null value
            }
            if (text[pos] == '/') {
                slash = true;
                continue;
            }
            // A slash ends the text but is not consumed, so "7/" gives 7 and the next item finds
            // the slash.
            const std::size_t start = pos;
            while (pos < text.size() && !blank(text[pos]) && text[pos] != ',' && text[pos] != '/') ++pos;
            take.text = text.substr(start, pos - start);
            while (pos < text.size() && blank(text[pos])) ++pos;
            // One comma after the value, blanks before it allowed, belongs to that value; left in
            // place, it would read as a null for the next item.
            if (pos < text.size() && text[pos] == ',') ++pos;

            const std::size_t star = take.text.find('*');
            if (star != std::string::npos) {
                long count = 0;
                for (std::size_t i = 0; i < star; ++i) {
                    const char c = take.text[i];
                    if (c < '0' || c > '9') return fail(ModelRead::Kind::error, "");
                    count = count * 10 + (c - '0');
                    // Tested at every digit, so a long run of digits stops here before the count
                    // can grow further.
                    if (count > 1'000'000'000) return fail(ModelRead::Kind::undecided, "");
                }
                // Also reached when nothing stands before the star, as in "*5".
                if (count == 0) return fail(ModelRead::Kind::error, "");
                repeated.text = take.text.substr(star + 1);
                repeated.null = repeated.text.empty();
                // This item takes the first copy: "3*1.5" leaves 2. Copies still left when the
                // READ ends are dropped.
                copies_left = count - 1;
                take = repeated;
            }
        }
        if (take.null) continue;
        ItemValue& v = out.values[k];
        if (items[k] == ItemType::real) {
            const std::optional<float> real = list_real(take.text);
            if (!real) return fail(ModelRead::Kind::error, incomprehensible);
            v.real = *real;
        } else {
            // Each copy of a repeated value is converted anew for its own item's type.
            switch (list_integer(take.text, v.integer)) {
                case IntegerText::value: break;
                case IntegerText::real_form: return fail(ModelRead::Kind::error, not_an_integer);
                case IntegerText::out_of_range: return fail(ModelRead::Kind::undecided, "");
                case IntegerText::other: return fail(ModelRead::Kind::error, "");
            }
        }
        // Reached only after a successful conversion, so a null or failed item stays unassigned.
        v.assigned = true;
    }
    // The rest of the line that held the last value is discarded.
    next_line_ = line + 1;
    return out;
}

}  // namespace fuzzmodel
