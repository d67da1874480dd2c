// Block reads and writes on a unit's descriptor; records reach the file only whole.
#include "unit.h"

#include <cerrno>
#include <cstring>

#include "platform.h"

namespace recordio {

using platform::UnitGuard;

void Unit::connect(int fd, std::string name) {
    UnitGuard guard;
    fd_ = fd;
    name_ = std::move(name);
    if (!out_) {
        out_ = std::make_unique_for_overwrite<char[]>(out_block);  // no zero-fill: untouched pages cost nothing
        out_capacity_ = out_block;
    }
    out_size_ = out_written_ = 0;
    file_size_ = whole_size_ = 0;
    in_begin_ = in_end_ = 0;
    end_met_ = false;
    read_error_ = 0;
    lines_ended_ = 0;
    after_line_end_ = true;
}

int Unit::close() {
    if (fd_ < 0) return 0;
    UnitGuard guard;
    int error = write_out();
    if (named()) {
        const int closed = platform::close(fd_);
        if (error == 0) error = closed;
    }
    fd_ = -1;
    name_.clear();
    in_begin_ = in_end_ = 0;
    return error;
}

bool Unit::in_more() {
    if (end_met_) return false;
    const std::size_t kept = in_end_ - in_begin_;
    if (kept == in_capacity_) {
        // Only a formatted READ keeps a whole window, for the columns its format reaches.
        const std::size_t capacity = in_capacity_ == 0 ? in_block : in_capacity_ * 2;
        auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
        if (kept > 0) std::memcpy(bigger.get(), in_.get() + in_begin_, kept);
        in_ = std::move(bigger);
        in_capacity_ = capacity;
    } else if (in_begin_ > 0) {
        std::memmove(in_.get(), in_.get() + in_begin_, kept);
    }
    in_begin_ = 0;
    in_end_ = kept;
    int error = 0;
    const long n = platform::read_some(fd_, in_.get() + in_end_, in_capacity_ - in_end_, error);
    if (n > 0) {
        in_end_ += static_cast<std::size_t>(n);
        return true;
    }
    if (n < 0) read_error_ = error;
    end_met_ = true;
    return false;
}

std::string_view Unit::line_columns(std::size_t n, bool* ends) {
    for (;;) {
        const char* start = in_pos();
        const std::size_t available = in_end_ - in_begin_;
        // The line end right after n columns may be CR LF: n + 2 bytes tell whether it is there.
        const std::size_t look = available < n + 2 ? available : n + 2;
        if (const void* lf = look > 0 ? std::memchr(start, '\n', look) : nullptr) {
            auto length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
            if (length > 0 && start[length - 1] == '\r') --length;
            if (ends != nullptr) *ends = length <= n;
            return {start, length < n ? length : n};
        }
        if (available > n) {
            if (ends != nullptr) *ends = false;
            return {start, n};
        }
        if (!in_more()) {
            // The last line has no line end; it is still a line.
            if (ends != nullptr) *ends = false;
            const std::size_t length = in_end_ - in_begin_;
            return {in_pos(), length < n ? length : n};
        }
    }
}

bool Unit::skip_line() {
    for (;;) {
        const char* start = in_pos();
        const std::size_t available = in_end_ - in_begin_;
        if (const void* lf = available > 0 ? std::memchr(start, '\n', available) : nullptr) {
            in_begin_ = static_cast<std::size_t>(static_cast<const char*>(lf) - in_.get()) + 1;
            in_line_ended();
            return true;
        }
        in_consume(in_end());
        if (!in_more()) return false;
    }
}

int Unit::write_out() {
    while (out_written_ < out_size_) {
        const char* data = out_.get() + out_written_;
        int error = 0;
        const long n = platform::write_some(fd_, data, out_size_ - out_written_, error);
        if (n > 0) {
            const auto written = static_cast<std::size_t>(n);
            const std::size_t last = std::string_view(data, written).rfind('\n');
            if (last != std::string_view::npos) whole_size_ = file_size_ + last + 1;
            file_size_ += written;
            out_written_ += written;
            // An interrupt may have cut the write short: its bytes are counted, and a waiting
            // ending runs before the next write can block again.
            if (out_written_ < out_size_) platform::run_waiting_ending();
            continue;
        }
        if (n < 0 && error == EINTR) {
            platform::run_waiting_ending();  // the units are consistent here
            continue;
        }
        if (n == 0) error = EIO;
        // A file holds only whole records: what reached it of a record that did not go whole
        // is cut off again, and the records still buffered are dropped.
        if (named() && file_size_ > whole_size_ && platform::truncate(fd_, whole_size_) == 0) {
            file_size_ = whole_size_;
        }
        out_size_ = out_written_ = 0;
        return error;
    }
    out_size_ = out_written_ = 0;
    return 0;
}

int Unit::flush() {
    if (out_size_ == 0 || fd_ < 0) return 0;
    UnitGuard guard;
    return write_out();
}

int Unit::sync() {
    if (const int error = flush()) return error;
    // Only a file written to: one opened for reading cannot be flushed on Windows.
    return fd_ >= 0 && named() && file_size_ > 0 ? platform::sync(fd_) : 0;
}

int Unit::write_copies(std::string_view record, std::size_t count) {
    const std::string_view end = platform::line_end();
    const std::size_t size = record.size() + end.size();
    UnitGuard guard;
    while (count > 0) {
        if (out_size_ + size > out_capacity_) {
            if (const int error = write_out()) return error;
            if (size > out_capacity_) {
                // A record longer than the buffer: the buffer grows to hold it whole.
                out_ = std::make_unique<char[]>(size);
                out_capacity_ = size;
            }
        }
        // As many copies as the buffer holds: the first one built, then the copies made so far
        // copied after themselves.
        const std::size_t room = (out_capacity_ - out_size_) / size;
        const std::size_t copies = count < room ? count : room;
        char* at = out_.get() + out_size_;
        std::memcpy(at, record.data(), record.size());
        std::memcpy(at + record.size(), end.data(), end.size());
        for (std::size_t made = 1; made < copies;) {
            const std::size_t more = made < copies - made ? made : copies - made;
            std::memcpy(at + made * size, at, more * size);
            made += more;
        }
        out_size_ += copies * size;
        count -= copies;
    }
    return 0;
}

void Unit::emergency_close() noexcept {
    if (fd_ < 0 || !named()) return;
    write_out();
    platform::close(fd_);
    fd_ = -1;
}

}  // namespace recordio
