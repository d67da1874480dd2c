// Fixed-length character fields, blank-padded on the right, as CHARACTER*n variables hold text.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace recordio {

template <std::size_t N>
class FixedField {
public:
    constexpr FixedField() { chars_.fill(' '); }
    constexpr FixedField(std::string_view text) { assign(text); }  // NOLINT: assignment semantics

    // Assignment pads a shorter text with blanks and cuts a longer one after N characters.
    constexpr FixedField& operator=(std::string_view text) {
        assign(text);
        return *this;
    }

    constexpr void assign(std::string_view text) {
        const std::size_t n = std::min(text.size(), N);
        std::copy_n(text.begin(), n, chars_.begin());
        std::fill(chars_.begin() + static_cast<std::ptrdiff_t>(n), chars_.end(), ' ');
    }

    // Concatenation of pieces into the field, then padded or cut like an assignment.
    template <class... Pieces>
    constexpr void assign_cat(const Pieces&... pieces) {
        std::size_t at = 0;
        auto put = [&](std::string_view piece) {
            for (char c : piece) {
                if (at == N) return;
                chars_[at++] = c;
            }
        };
        (put(std::string_view(pieces)), ...);
        std::fill(chars_.begin() + static_cast<std::ptrdiff_t>(at), chars_.end(), ' ');
    }

    // All N stored characters.
    constexpr std::string_view view() const { return {chars_.data(), N}; }
    constexpr operator std::string_view() const { return view(); }  // NOLINT: fields are text

    // The fixed range of characters first .. first+count-1 (0-based), as a substring (i:j) is.
    constexpr std::string_view range(std::size_t first, std::size_t count) const {
        return view().substr(first, count);
    }

    constexpr char* data() { return chars_.data(); }

private:
    std::array<char, N> chars_{};
};

template <class T>
inline constexpr bool is_fixed_field = false;
template <std::size_t N>
inline constexpr bool is_fixed_field<FixedField<N>> = true;

}  // namespace recordio
