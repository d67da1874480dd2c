// Files as the floors use them: a whole file read at once, a new file written in large pieces.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace bench {

// Ends the floor with the message and status 2: a floor that cannot do its job has no result.
[[noreturn]] void fail(std::string_view what, std::string_view name);

// Reads the whole file into text, reusing the storage that text already has.
void read_whole(const std::string& name, std::string& text);

// A file created by the floor, which must not exist yet (as the programs' STATUS "NEW").
class NewFile {
public:
    explicit NewFile(const std::string& name);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    void write(std::string_view text);

private:
    std::string name_;
    std::FILE* file_;
};

}  // namespace bench
