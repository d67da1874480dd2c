// Formatted READs, one record each, field by field.
#include "field_model.h"

#include "decimal_model.h"
#include "list_model.h"

namespace fuzzmodel {

FormattedModel::FormattedModel(std::string_view bytes) : lines_(split_lines(bytes)) {}

std::optional<float> f_field(std::string_view field, int digits, bool& undecided) {
    std::string packed;
    for (const char c : field) {
        // Blanks go wherever they stand, so "1 2" reads as 12. Only the space counts as one: a tab
        // stays and makes the field an error.
        if (c != ' ') packed += c;
    }
    if (packed.empty()) return 0.0f;
    std::size_t i = 0;
    std::string sign;
    if (packed[0] == '+' || packed[0] == '-') {
        sign = packed.substr(0, 1);
        ++i;
    }
    std::string whole, fraction;
    bool point = false;
    for (; i < packed.size(); ++i) {
        const char c = packed[i];
        if (c >= '0' && c <= '9') {
            (point ? fraction : whole) += c;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // Something stopped the scan before the end. "1E5" and "1+5" are undecided, while "1x" and
    // "1.2.3" are plain errors with `undecided` left alone.
    if (i < packed.size()) {
        const char c = packed[i];
        // An exponent, with or without its letter, is a form no rule settles.
        if (c == 'e' || c == 'E' || c == 'd' || c == 'D' || ((c == '+' || c == '-') && i > 0)) {
            undecided = true;
            return std::nullopt;
        }
        return std::nullopt;
    }
    if (whole.empty() && fraction.empty()) {
        undecided = true;  // a lone sign or point
        return std::nullopt;
    }
    // A written point overrides d. Without one, "12345" with d = 3 becomes 12 and 345; "5" with d
    // = 2 is first padded to "05", giving an empty whole part and the fraction 05, that is 0.05.
    if (!point && digits > 0) {
        // The last d digits are the fraction.
        const auto d = static_cast<std::size_t>(digits);
        if (whole.size() < d) whole.insert(0, d - whole.size(), '0');
        const std::size_t split = whole.size() - d;
        fraction.assign(whole, split, d);
        whole.erase(split);
    }
    // The sign stays in the text rather than being applied afterwards, so "-0" comes out as
    // negative zero, which a comparison by bits tells from zero.
    std::string decimal = sign;
    decimal.append(whole.empty() ? std::string_view("0") : std::string_view(whole)).append(".").append(fraction);
    return nearest_float(decimal.c_str());
}

FormattedModelRead FormattedModel::read(const std::vector<FieldEdit>& edits) {
    FormattedModelRead out;
    if (next_line_ >= lines_.size()) {
        out.kind = FormattedModelRead::Kind::end_of_file;
        return out;
    }
    // The record is used up before any field is read, so after an error or an undecided field the
    // next call still starts on the following line.
    const std::string& text = lines_[next_line_++];
    std::size_t pos = 0;
    for (const FieldEdit& e : edits) {
        const auto w = static_cast<std::size_t>(e.width);
        if (e.kind == 'X') {
            pos += w;
            continue;
        }
        // substr throws when the start lies past the end, and X or earlier short fields can move
        // `pos` there; such a field has no columns.
        const std::string_view columns = pos < text.size() ? std::string_view(text).substr(pos, w) : std::string_view{};
        FieldValue v;
        if (e.kind == 'A') {
            v.chars = std::string(columns);
            // Padding to the full width means `chars` is never empty for an A edit of nonzero
            // width, which is how a caller can tell it from an F value.
            v.chars.resize(w, ' ');
            pos += w;
        } else {
            std::string_view field = columns;
            std::size_t used = w;
            // The comma is consumed with its field: F6 on "12,345" reads "12" and moves on by 3,
            // so the next edit starts at the 3. Without a comma the position moves the full width,
            // even past the end of the line.
            if (const std::size_t comma = field.find(','); comma != std::string_view::npos) {
                field = field.substr(0, comma);
                used = comma + 1;
            }
            pos += used;
            bool undecided = false;
            const std::optional<float> real = f_field(field, e.digits, undecided);
            if (undecided) {
                out.kind = FormattedModelRead::Kind::undecided;
                return out;
            }
            if (!real) {
                out.kind = FormattedModelRead::Kind::error;
                return out;
            }
            v.real = *real;
        }
        out.values.push_back(std::move(v));
    }
    return out;
}

}  // namespace fuzzmodel
