// A second, simple reading of formatted input fields (Aw, Fw.d, nX), for the fuzz target.
//
// The rules: Aw reads w columns, columns beyond the end of the line reading as
// blanks; Fw.d reads w columns (fewer if the line ends or a comma comes first, the comma then
// ending the field), ignores blanks, takes the last d digits as the fraction when there is no
// point, and reads an empty field as zero; nX skips n columns; the rest of the line is discarded
// at the end of the READ. A last line without a line end is still a record.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzmodel {

struct FieldEdit {
    char kind;  // 'A', 'F' or 'X'
    int width;
    int digits = 0;
};

struct FieldValue {
    float real = 0;
    std::string chars;
};

struct FormattedModelRead {
    // undecided: a field form no rule settles (an exponent, a lone sign or point).
    // error: the message is "fmt: read unexpected character".
    enum class Kind { ok, end_of_file, error, undecided };
    Kind kind = Kind::ok;
    std::vector<FieldValue> values;  // one per A or F edit
};

class FormattedModel {
public:
    explicit FormattedModel(std::string_view bytes);
    FormattedModelRead read(const std::vector<FieldEdit>& edits);

private:
    std::vector<std::string> lines_;
    std::size_t next_line_ = 0;
};

// An Fw.d field's text with its blanks, as read: nullopt for a character that cannot stand
// there; undecided forms set `undecided`.
std::optional<float> f_field(std::string_view field, int digits, bool& undecided);

}  // namespace fuzzmodel
