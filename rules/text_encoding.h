// A table's text encoding: UTF-8 checked as it is read, Windows-1252 decoded to UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rules {

// What a table's bytes are taken to be. Excel's plain "CSV" on a Windows PC writes the system's
// ANSI code page, which on Western European systems is Windows-1252; its "CSV UTF-8" writes UTF-8
// with a byte-order mark.
enum class TextEncoding {
    ascii,         // no byte above 0x7F so far: the same text in either
    utf8,          // valid UTF-8 beyond ASCII seen (or a UTF-8 byte-order mark)
    windows_1252,  // a byte that is not UTF-8 seen while everything before it was ASCII
};

// The length of the valid UTF-8 sequence at the start of s (1 to 4), or 0: an invalid byte, an
// overlong form, a surrogate, or a sequence that s cuts short.
std::size_t utf8_sequence(std::string_view s);

// Whether the whole text is valid UTF-8 (ASCII is).
bool is_utf8(std::string_view s);

// The number of characters in UTF-8 text; each byte that starts no valid sequence counts as one.
std::size_t utf8_characters(std::string_view s);

// The UTF-8 form of a Windows-1252 byte above 0x7F (two or three bytes) written to out, which has
// room for three; returns the bytes written. The five bytes that Windows-1252 leaves unassigned
// (81 8D 8F 90 9D) become the control characters of the same number, as Windows decodes them.
std::size_t windows_1252_to_utf8(unsigned char byte, char* out);

// The whole text taken as Windows-1252, in UTF-8 (a word of a command line typed on Windows).
std::string windows_1252_text(std::string_view text);

// A text of the command line in UTF-8: as it is when it is UTF-8, else read as Windows-1252, the
// ANSI code page in which a Western Windows hands a program its arguments.
std::string command_line_text(std::string_view text);

}  // namespace rules
