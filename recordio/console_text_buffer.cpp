// The console's line buffer: UTF-8 in, UTF-16 lines out.
#include "console_text_buffer.h"

#include <utility>

#include "utf16_text.h"

namespace recordio {

namespace {

// Beyond this a line without its end goes out in parts, so the bytes held stay bounded.
constexpr std::size_t longest_held = 4096;

}  // namespace

ConsoleTextBuffer::ConsoleTextBuffer(Writer write) : write_(std::move(write)) {}

ConsoleTextBuffer::~ConsoleTextBuffer() { finish(); }

bool ConsoleTextBuffer::finish() { return write_held(held_.size(), false); }

bool ConsoleTextBuffer::write_held(std::size_t end, bool more_follows) {
    if (end == 0) return true;
    std::u16string characters;
    const std::size_t taken = append_utf16(std::string_view(held_).substr(0, end), characters, more_follows);
    std::u16string text;
    text.reserve(characters.size() + 8);
    for (const char16_t c : characters) {
        if (c == u'\n') text.push_back(u'\r');
        text.push_back(c);
    }
    held_.erase(0, taken);
    return text.empty() || write_(text);
}

std::streamsize ConsoleTextBuffer::xsputn(const char* s, std::streamsize n) {
    held_.append(s, static_cast<std::size_t>(n));
    const std::size_t line_end = held_.rfind('\n');
    bool written = true;
    if (line_end != std::string::npos) {
        written = write_held(line_end + 1, false);
    }
    if (written && held_.size() >= longest_held) written = write_held(held_.size(), true);
    if (written) return n;
    // What the console did not take is gone, as a failed write of a file loses it.
    held_.clear();
    return 0;
}

ConsoleTextBuffer::int_type ConsoleTextBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? traits_type::not_eof(c) : c;
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

int ConsoleTextBuffer::sync() {
    if (write_held(held_.size(), true)) return 0;
    held_.clear();
    return -1;
}

}  // namespace recordio
