// Whole-file reads and exclusive, buffered writes of the floors, on the C library's streams.
#include "floor_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace bench {

namespace {
constexpr std::size_t buffer_size = 1 << 20;
}

void fail(std::string_view what, std::string_view name) {
    std::fprintf(stderr, "floor: %.*s: %.*s\n", static_cast<int>(name.size()), name.data(),
                 static_cast<int>(what.size()), what.data());
    std::exit(2);
}

void read_whole(const std::string& name, std::string& text) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) fail(std::strerror(errno), name);
    text.clear();
    for (;;) {
        const std::size_t old_size = text.size();
        text.resize(old_size + buffer_size);
        const std::size_t got = std::fread(text.data() + old_size, 1, buffer_size, file);
        text.resize(old_size + got);
        if (got < buffer_size) break;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) fail("read failed", name);
}

std::vector<std::string> list_records(const std::string& name, std::size_t columns) {
    std::string text;
    read_whole(name, text);
    std::vector<std::string> records;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t line_end = text.find('\n', start);
        if (line_end == std::string::npos) line_end = text.size();
        std::string record = text.substr(start, line_end - start);
        start = line_end + 1;
        if (!record.empty() && record.back() == '\r') record.pop_back();
        record.resize(columns, ' ');
        records.push_back(std::move(record));
    }
    return records;
}

NewFile::NewFile(const std::string& name)
    : name_(name),
      file_(std::fopen(name.c_str(), "wbx")),
      buffer_(new char[buffer_size]),
      next_(buffer_.get()),
      end_(buffer_.get() + buffer_size) {
    if (file_ == nullptr) fail(std::strerror(errno), name);
}

NewFile::~NewFile() {
    drain();
    if (std::fclose(file_) != 0) fail("close failed", name_);
}

void NewFile::drain() {
    const auto size = static_cast<std::size_t>(next_ - buffer_.get());
    if (std::fwrite(buffer_.get(), 1, size, file_) != size) fail("write failed", name_);
    next_ = buffer_.get();
}

void NewFile::write(std::string_view text) {
    while (!text.empty()) {
        const std::size_t piece = std::min(text.size(), most_at_once);
        char* p = room(piece);
        std::memcpy(p, text.data(), piece);
        done(p + piece);
        text.remove_prefix(piece);
    }
}

}  // namespace bench
