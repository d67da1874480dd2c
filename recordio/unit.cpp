// Block reads and writes on a unit's descriptor; records reach the file only whole.
#include "unit.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "signals.h"

namespace recordio {

void Unit::connect(int fd, std::string name) {
    fd_ = fd;
    name_ = std::move(name);
    if (!out_) out_ = std::make_unique<char[]>(out_capacity);
    out_size_ = 0;
    in_begin_ = in_end_ = 0;
    in_eof_ = at_end_ = false;
    read_error_ = 0;
}

int Unit::close() {
    if (fd_ < 0) return 0;
    CriticalSection guard;
    int error = flush();
    const bool console = !named();
    if (!console && ::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
    name_.clear();
    in_begin_ = in_end_ = 0;
    return error;
}

bool Unit::fill() {
    if (in_eof_) return false;
    if (in_begin_ > 0) {
        std::memmove(in_.get(), in_.get() + in_begin_, in_end_ - in_begin_);
        in_end_ -= in_begin_;
        in_begin_ = 0;
    }
    if (in_capacity_ - in_end_ < in_block / 2) {
        // A line longer than the buffer: grow it.
        const std::size_t capacity = in_capacity_ == 0 ? in_block : in_capacity_ * 2;
        auto bigger = std::make_unique<char[]>(capacity);
        if (in_end_ > 0) std::memcpy(bigger.get(), in_.get(), in_end_);
        in_ = std::move(bigger);
        in_capacity_ = capacity;
    }
    for (;;) {
        const ssize_t n = ::read(fd_, in_.get() + in_end_, in_capacity_ - in_end_);
        if (n > 0) {
            in_end_ += static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0) {
            in_eof_ = true;
            return false;
        }
        if (errno == EINTR) continue;
        read_error_ = errno;
        in_eof_ = true;
        return false;
    }
}

bool Unit::next_line(Line& line) {
    std::size_t searched = in_begin_;
    for (;;) {
        const char* base = in_.get();
        const void* nl = searched < in_end_ ? std::memchr(base + searched, '\n', in_end_ - searched) : nullptr;
        if (nl != nullptr) {
            const auto at = static_cast<std::size_t>(static_cast<const char*>(nl) - base);
            std::size_t end = at;
            if (end > in_begin_ && base[end - 1] == '\r') --end;
            line = {std::string_view(base + in_begin_, end - in_begin_), true};
            in_begin_ = at + 1;
            return true;
        }
        const std::size_t scanned = in_end_ - in_begin_;
        if (!fill()) {
            if (read_error_ != 0 || in_begin_ == in_end_) {
                at_end_ = true;
                return false;
            }
            // The last line has no line end; it is still a line.
            line = {std::string_view(in_.get() + in_begin_, in_end_ - in_begin_), false};
            in_begin_ = in_end_;
            at_end_ = true;
            return true;
        }
        searched = in_begin_ + scanned;
    }
}

int Unit::write_all(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

int Unit::flush() {
    if (out_size_ == 0 || fd_ < 0) return 0;
    CriticalSection guard;
    const int error = write_all(out_.get(), out_size_);
    out_size_ = 0;
    return error;
}

int Unit::write_record(std::string_view record) {
    const std::size_t size = record.size() + 1;
    if (out_size_ + size > out_capacity) {
        if (const int error = flush()) return error;
    }
    if (size > out_capacity) {
        CriticalSection guard;
        if (const int error = write_all(record.data(), record.size())) return error;
        return write_all("\n", 1);
    }
    char* at = out_.get() + out_size_;
    std::memcpy(at, record.data(), record.size());
    at[record.size()] = '\n';
    // The handler of an interrupt writes out_size_ bytes: they must be complete by then.
    signal_fence();
    out_size_ = out_size_ + size;
    return 0;
}

void Unit::emergency_close() noexcept {
    if (fd_ < 0) return;
    const char* p = out_.get();
    std::size_t left = out_size_;
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    out_size_ = 0;
    if (named()) ::close(fd_);
    fd_ = -1;
}

}  // namespace recordio
