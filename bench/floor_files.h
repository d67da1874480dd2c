// Files as the floors use them: a whole file read at once, a new file written in large pieces.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// Ends the floor with the message and status 2: a floor that cannot do its job has no result.
[[noreturn]] void fail(std::string_view what, std::string_view name);

// A whole file read at once into storage that is reused from file to file and never
// zero-filled: each byte is written once, by the read. After the file's bytes come `padding`
// line ends, so that a reader may look a block ahead without testing for the end.
class WholeFile {
public:
    static constexpr std::size_t padding = 64;

    // The file's bytes, valid until the next read.
    std::string_view read(const std::string& name);

private:
    std::unique_ptr<char[]> data_;
    std::size_t capacity_ = 0;
};

// The records of a sample list, each without its line end (LF or CR LF) and blank-filled or
// cut to `columns`, as a formatted READ of that many columns sees it.
std::vector<std::string> list_records(const std::string& name, std::size_t columns);

// A file created by the floor, which must not exist yet (as the programs' STATUS "NEW"). Its
// text is gathered in a buffer of 1 MiB, written to the file whenever the next piece does
// not fit, and at the end.
class NewFile {
public:
    static constexpr std::size_t most_at_once = 4096;

    explicit NewFile(const std::string& name);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Room for n characters (at most most_at_once): write them from the pointer returned and
    // hand the pointer after the last one to done().
    char* room(std::size_t n) {
        if (static_cast<std::size_t>(end_ - next_) < n) drain();
        return next_;
    }
    void done(char* after) { next_ = after; }
    void write(std::string_view text);
    // Writes out what is gathered and has the system put the file on its disk (fsync), as the
    // programs do with the files still open before their closing line.
    void sync();

private:
    void drain();

    std::string name_;
    std::FILE* file_;
    std::unique_ptr<char[]> buffer_;
    char* next_;
    char* end_;
};

}  // namespace bench
