// The state of one formatted READ: columns of the record taken by A, F and X edits.
#pragma once

#include <string_view>

#include "fixed_field.h"
#include "format.h"
#include "unit.h"

namespace recordio {

class FormattedReader {
public:
    FormattedReader(Unit& unit, const Format& format);

    // Each returns false when the file ends before the statement is complete; end_of_file_op()
    // then says which part met it.
    bool start();
    template <std::size_t N>
    bool get(FixedField<N>& item) {
        std::string_view columns;
        if (!take_a(N, columns)) return false;
        store_a(columns, item.data(), N);
        return true;
    }
    bool get(float& item);
    void end();
    std::string_view end_of_file_op() const { return end_of_file_op_; }

    // Control edits, called back by the format walker.
    void literal(std::string_view) {}
    void skip(int columns) { pos_ += static_cast<std::size_t>(columns); }
    void next_record();

private:
    bool fetch();
    bool take_a(std::size_t item_length, std::string_view& columns);
    // Aw into a field of n characters: the rightmost n of w columns, or w columns and blanks.
    void store_a(std::string_view columns, char* field, std::size_t n) const;

    Unit& unit_;
    FormatWalker walker_;
    Line line_{};
    std::size_t pos_ = 0;
    std::size_t width_ = 0;  // the w of the A edit just taken
    bool ended_ = false;
    std::string_view end_of_file_op_{};
};

}  // namespace recordio
