// List-directed output: every line begins with a blank and no item is split across lines.
#include "list_writer.h"

#include "edit_output.h"

namespace recordio {

void ListWriter::make_room(std::size_t item_length) {
    std::string& line = out_.line();
    if (!line.empty() && line.size() + item_length >= line_limit) out_.emit();
}

void ListWriter::put(const OutItem& item) {
    switch (item.kind) {
        case OutItem::Kind::chars: {
            make_room(item.chars.size());
            std::string& line = out_.line();
            if (line.empty()) line += ' ';
            line.append(item.chars);
            return;
        }
        case OutItem::Kind::integer: {
            char digits[24];
            const std::int64_t value = item.integer;
            const std::size_t n = integer_digits(value < 0 ? -value : value, digits);
            make_room(n);  // only the digits count, not the blank and the sign
            std::string& line = out_.line();
            line += ' ';
            if (value < 0) line += '-';
            line.append(digits, n);
            return;
        }
        case OutItem::Kind::real: {
            char text[list_real_capacity];
            const std::size_t n = list_real_text(item.real, text);
            make_room(n);
            out_.line().append(text, n);
            return;
        }
    }
}

}  // namespace recordio
