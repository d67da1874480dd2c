// Whole-file reads and exclusive, buffered writes of the floors, on the C library's streams.
#include "floor_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace bench {

namespace {
// Must stay at least as large as the biggest room() request, because a drain frees no more than
// this.
constexpr std::size_t buffer_size = 1 << 20;
}

// The exit runs no destructors of local objects, so text still gathered in a NewFile is not
// written out.
void fail(std::string_view what, std::string_view name) {
    std::fprintf(stderr, "floor: %.*s: %.*s\n", static_cast<int>(name.size()), name.data(),
                 static_cast<int>(what.size()), what.data());
    std::exit(2);
}

std::string_view WholeFile::read(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(std::strerror(errno), name);
    struct stat info {};
    if (::fstat(fd, &info) != 0) fail(std::strerror(errno), name);
    // One byte more than the size says is asked for, so that the read that returns 0 tells
    // the end without the storage growing.
    std::size_t size = 0;
    // A 100-byte file read into fresh storage asks for 101 bytes and gets 100, then asks for 1 and
    // gets 0, which ends the loop.
    std::size_t want = static_cast<std::size_t>(info.st_size) + 1;
    for (;;) {
        if (capacity_ < want + padding) {
            std::unique_ptr<char[]> bigger(new char[want + padding]);  // not zero-filled
            if (size > 0) std::memcpy(bigger.get(), data_.get(), size);
            data_ = std::move(bigger);
            capacity_ = want + padding;
        }
        // Asks for all the storage except the padding, which therefore has its place whatever the
        // file's size.
        const ssize_t got = ::read(fd, data_.get() + size, capacity_ - padding - size);
        if (got < 0) fail(std::strerror(errno), name);
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
        // Without growing here the next request would be for 0 bytes, and its result of 0 would
        // look like the end of the file.
        if (size == capacity_ - padding) want = 2 * capacity_;  // the file grew meanwhile
    }
    ::close(fd);
    std::memset(data_.get() + size, '\n', padding);
    return {data_.get(), size};
}

// The records are copies, so they outlive the local WholeFile. An empty line gives an all-blank
// record; a last line without a line end still counts, and a final line end adds no record.
std::vector<std::string> list_records(const std::string& name, std::size_t columns) {
    WholeFile file;
    const std::string_view text = file.read(name);
    std::vector<std::string> records;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t line_end = text.find('\n', start);
        if (line_end == std::string::npos) line_end = text.size();
        std::string record(text.substr(start, line_end - start));
        start = line_end + 1;
        // Must come before the resize, or the CR would be kept as a column of a short record.
        if (!record.empty() && record.back() == '\r') record.pop_back();
        record.resize(columns, ' ');
        records.push_back(std::move(record));
    }
    return records;
}

// The "x" mode makes fopen fail if the name exists. next_ and end_ are computed from buffer_, so
// it has to be declared before them.
NewFile::NewFile(const std::string& name)
    : name_(name),
      file_(std::fopen(name.c_str(), "wbx")),
      buffer_(new char[buffer_size]),
      next_(buffer_.get()),
      end_(buffer_.get() + buffer_size) {
    if (file_ == nullptr) fail(std::strerror(errno), name);
}

// fclose can still report a failed write of what the stream held, so its result ends the program
// too.
NewFile::~NewFile() {
    drain();
    if (std::fclose(file_) != 0) fail("close failed", name_);
}

void NewFile::drain() {
    const auto size = static_cast<std::size_t>(next_ - buffer_.get());
    if (std::fwrite(buffer_.get(), 1, size, file_) != size) fail("write failed", name_);
    next_ = buffer_.get();
}

// The order matters: the gathered text goes to the stream, the stream to the system, and only then
// can fsync reach all of it. The file stays open for more.
void NewFile::sync() {
    drain();
    if (std::fflush(file_) != 0 || ::fsync(fileno(file_)) != 0) fail("sync failed", name_);
}

void NewFile::write(std::string_view text) {
    while (!text.empty()) {
        // Keeps each request within room()'s limit: 10000 characters go as 4096, 4096 and 1808.
        const std::size_t piece = std::min(text.size(), most_at_once);
        char* p = room(piece);
        std::memcpy(p, text.data(), piece);
        done(p + piece);
        text.remove_prefix(piece);
    }
}

}  // namespace bench
