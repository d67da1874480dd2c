// Whole-file reads and exclusive writes of the floors, on the C library's streams.
#include "floor_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace bench {

void fail(std::string_view what, std::string_view name) {
    std::fprintf(stderr, "floor: %.*s: %.*s\n", static_cast<int>(name.size()), name.data(),
                 static_cast<int>(what.size()), what.data());
    std::exit(2);
}

void read_whole(const std::string& name, std::string& text) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) fail(std::strerror(errno), name);
    text.clear();
    constexpr std::size_t piece = 1 << 20;
    for (;;) {
        const std::size_t old_size = text.size();
        text.resize(old_size + piece);
        const std::size_t got = std::fread(text.data() + old_size, 1, piece, file);
        text.resize(old_size + got);
        if (got < piece) break;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) fail("read failed", name);
}

NewFile::NewFile(const std::string& name) : name_(name), file_(std::fopen(name.c_str(), "wbx")) {
    if (file_ == nullptr) fail(std::strerror(errno), name);
}

NewFile::~NewFile() {
    if (std::fclose(file_) != 0) fail("close failed", name_);
}

void NewFile::write(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) fail("write failed", name_);
}

}  // namespace bench
