// Writes the records of a stack as CSV rows, with the sample each belongs to.
#include "stack_csv.h"

#include <charconv>
#include <string>
#include <string_view>

#include "stack_page.h"

namespace viewer {

namespace {

// A text without a comma, quote or line end goes out bare; otherwise it is quoted and its inner
// quotes doubled, so a"b becomes "a""b".
void put_text(std::ostream& out, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out << text;
        return;
    }
    out << '"';
    for (const char c : text) out << (c == '"' ? "\"\"" : std::string_view(&c, 1));
    out << '"';
}

void put_number(std::ostream& out, double value) {
    // The shortest form of a double takes at most 24 characters, so 32 suffice. Unlike <<,
    // to_chars ignores the stream's precision and locale.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.write(text, result.ptr - text);
}

}  // namespace

void write_csv(std::ostream& out, const Stack& stack, std::optional<double> max_age, const ClassAxes& axes) {
    out << "sample,name,file,line,variant,z_text,x,y,z,f,age,sample_name,x_centre,y_centre\n";
    const std::string_view variant = text_of(stack.variant).key;
    // A failed stream ends the loop before the next sample; nothing is thrown here, so the
    // stream's state is what tells the caller.
    for (std::size_t k = 0; k < stack.samples.size() && out; ++k) {
        const Sample& sample = stack.samples[k];
        std::string age = age_text(sample, stack.variant, max_age);
        // Keeps the number of a text in Ma, "2.500 Ma" giving "2.500"; the fraction text that
        // age_text gives when the maximum age is unknown lacks that ending and leaves the cell
        // empty.
        age = age.ends_with(" Ma") ? age.substr(0, age.size() - 3) : std::string();
        for (const PointRecord& record : sample.records) {
            out << k + 1 << ',';
            put_text(out, sample.name);
            out << ',';
            put_text(out, sample.file);
            out << ',' << record.line << ',' << variant << ',';
            put_text(out, sample.z_text);
            for (const double value : {record.x, record.y, record.z, record.f}) {
                out << ',';
                put_number(out, value);
            }
            out << ',';
            put_text(out, age);
            out << ',';
            put_text(out, sample.label.empty() ? sample.name : sample.label);
            out << ',';
            put_number(out, axes.x.centre[axes.x.class_of(record.x)]);
            out << ',';
            put_number(out, axes.y.centre[axes.y.class_of(record.y)]);
            out << '\n';
        }
    }
}

}  // namespace viewer
