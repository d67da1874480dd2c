// UTF-8 bytes as UTF-16 text, for a console that takes characters; bytes that are no UTF-8 become U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace recordio {

inline constexpr char16_t replacement_character = u'\uFFFD';

// Appends the characters of `bytes` to `out` and returns how many bytes it took. Every maximal
// piece of an ill-formed sequence (a stray continuation byte, a lead byte that its continuations
// do not follow, an overlong form, a surrogate, a code point beyond U+10FFFF) becomes one
// U+FFFD, so nothing is dropped unseen. When `more_follows`, a character begun at the very end
// is left for the next call (which its last bytes may complete); otherwise it is U+FFFD too.
std::size_t append_utf16(std::string_view bytes, std::u16string& out, bool more_follows);

}  // namespace recordio
