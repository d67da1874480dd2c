// A stream buffer that passes UTF-8 text to a console that takes UTF-16 characters, line by line.
#pragma once

#include <functional>
#include <streambuf>
#include <string>
#include <string_view>

namespace recordio {

// Put on std::cout or std::cerr when that is a console: the console then shows the characters,
// whatever its code page. A line goes out when it is complete, and whatever is held goes out
// when the stream is flushed, so the console shows what it showed before at the same moments.
// Every "\n" is written as CR LF, as the C runtime's text mode writes it. A character whose
// bytes are split between two writes is held until its last byte comes (at most three bytes
// wait, and at most until the buffer ends). A failed write of the console fails the stream.
class ConsoleTextBuffer : public std::streambuf {
public:
    // Writes all of the text, or returns false.
    using Writer = std::function<bool(std::u16string_view)>;

    explicit ConsoleTextBuffer(Writer write);
    // Writes what it still holds, a character begun and never ended as U+FFFD.
    ~ConsoleTextBuffer() override;
    ConsoleTextBuffer(const ConsoleTextBuffer&) = delete;
    ConsoleTextBuffer& operator=(const ConsoleTextBuffer&) = delete;

    // As the destructor: everything held goes out. False when the console's write failed.
    bool finish();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    // Writes the held bytes before `end`; with `more_follows`, a character begun at `end` stays.
    bool write_held(std::size_t end, bool more_follows);

    Writer write_;
    std::string held_;
};

}  // namespace recordio
