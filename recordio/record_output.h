// The record a WRITE is building, and the one way every WRITE ends.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "unit.h"

namespace recordio {

// The record's characters are written in place into a buffer that every statement reuses, so
// building a record neither allocates nor fills anything twice.
class RecordOutput {
public:
    explicit RecordOutput(Unit& unit);

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    std::string_view text() const { return {buffer_.data(), size_}; }
    // Room for n more characters at the end of the record, every one of which the caller writes.
    // The `slack` characters after them are the buffer's too: an edit may fill a short field in
    // one block of that size and then write over the part it does not use.
    static constexpr std::size_t slack = 16;
    char* extend(std::size_t n) {
        if (size_ + n + slack > buffer_.size()) grow(size_ + n + slack);
        char* at = buffer_.data() + size_;
        size_ += n;
        return at;
    }
    // As extend(n), and `block` characters from there may be written (block >= n): a short
    // piece of text copied as one block of a fixed size, whatever its length, the characters
    // after its n left to be written over.
    char* extend_in_block(std::size_t n, std::size_t block) {
        if (size_ + block + slack > buffer_.size()) grow(size_ + block + slack);
        char* at = buffer_.data() + size_;
        size_ += n;
        return at;
    }
    void append(std::string_view text) {
        if (text.size() == 1) {
            *extend(1) = text[0];  // a separator: the usual item between counts
        } else if (!text.empty()) {
            std::memcpy(extend(text.size()), text.data(), text.size());
        }
    }
    void append_blanks(std::size_t n) {
        char* at = extend(n);
        for (std::size_t i = 0; i < n; ++i) at[i] = ' ';
    }

    // The record goes to the unit, and a new one begins.
    void emit();
    // The record goes to the unit as many times as count, and a new one begins.
    void emit_times(std::size_t count);
    // Ends the WRITE: its last record goes to the unit, and a console's to the stream at once.
    void finish();

private:
    void grow(std::size_t size);

    Unit& unit_;
    std::string& buffer_;
    std::size_t size_ = 0;
};

}  // namespace recordio
