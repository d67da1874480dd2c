// Writes the records of a stack as CSV rows, with the sample each belongs to.
#include "stack_csv.h"

#include <charconv>
#include <string>
#include <string_view>

namespace viewer {

namespace {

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
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.write(text, result.ptr - text);
}

}  // namespace

void write_csv(std::ostream& out, const Stack& stack) {
    out << "sample,name,file,line,variant,z_text,x,y,z,f\n";
    const std::string_view variant = text_of(stack.variant).key;
    for (std::size_t k = 0; k < stack.samples.size() && out; ++k) {
        const Sample& sample = stack.samples[k];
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
            out << '\n';
        }
    }
}

}  // namespace viewer
