// The state of one formatted READ: columns of the record taken by A, F and X edits.
#pragma once

#include <string_view>

#include "fixed_field.h"
#include "format.h"
#include "io_status.h"
#include "unit.h"

namespace recordio {

// Only the columns that the format reaches are held; the rest of a line is skipped unread.
class FormattedReader {
public:
    // Begins at the next record; the end of the file fails the statement.
    FormattedReader(Unit& unit, const Format& format);

    template <std::size_t N>
    void get(FixedField<N>& item) {
        store_a(take_a(N), item.data(), N);
    }
    void get(float& item);
    void end(IoStatus& status);

    // Control edits, called back by the format walker.
    void literal(std::string_view) {}
    void skip(int columns) { pos_ += static_cast<std::size_t>(columns); }
    void next_record();

private:
    void begin_record();
    const EditDescriptor& data_edit(Edit expected);
    // The columns pos_ .. pos_+width-1 of the record, fewer where the line ends before them.
    std::string_view columns(std::size_t width);
    std::string_view take_a(std::size_t item_length);
    // Aw into a field of n characters: the rightmost n of w columns, or w columns and blanks.
    void store_a(std::string_view columns, char* field, std::size_t n) const;

    Unit& unit_;
    FormatWalker walker_;
    std::size_t pos_ = 0;
    std::size_t width_ = 0;  // the w of the A edit just taken
    std::int64_t first_line_ = 0;
};

}  // namespace recordio
