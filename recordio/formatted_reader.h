// The state of one formatted READ: columns of the record taken by A, F and X edits.
#pragma once

#include <string_view>

#include "fixed_field.h"
#include "format.h"
#include "items.h"
#include "unit.h"

namespace recordio {

namespace detail {
struct Outcome;  // statement.h: where a READ found its values
}

// Only the columns that the format reaches are held; the rest of a line is skipped unread.
class FormattedReader {
public:
    // Begins at the next record; the end of the file fails the statement.
    FormattedReader(Unit& unit, const Format& format);

    template <std::size_t N>
    void get(FixedField<N>& item) {
        take({InItem::Kind::chars, nullptr, item.data(), N});
    }
    void get(float& item) { take({InItem::Kind::real, &item}); }
    void end(detail::Outcome& status);

    // Control edits, called back by the format walker.
    void literal(std::string_view) {}
    void skip(int columns) { pos_ += static_cast<std::size_t>(columns); }
    void next_record();

private:
    void begin_record();
    void take(const InItem& item);

    Unit& unit_;
    FormatWalker walker_;
    std::size_t pos_ = 0;
    std::int64_t first_line_ = 0;
};

}  // namespace recordio
