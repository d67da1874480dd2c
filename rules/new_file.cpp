// Writes a file under a temporary name and links it to its own name once it is complete.
#include "rules/new_file.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <streambuf>
#include <string_view>
#include <system_error>

#include "rules/device_names.h"
#include "rules/ending_signals.h"

namespace rules {

namespace fs = std::filesystem;

namespace {

bool taken(const std::string& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

// The file's own buffer: the stream's bytes reach the system in writes of this size.
constexpr std::size_t file_block = 1 << 16;

// The stream's bytes go to the file a block at a time, so that a failing write is seen with its
// reason as it happens, and an ending signal stops the writing at the next block.
class WatchedBuffer : public std::streambuf {
public:
    explicit WatchedBuffer(std::filebuf& file) : file_(file) { setp(block_, block_ + sizeof block_); }

    // What the file still holds goes to the system.
    bool finish() {
        if (!drain()) return false;
        errno = 0;
        if (file_.pubsync() != 0) {
            error_ = errno != 0 ? errno : EIO;
            return false;
        }
        return true;
    }

    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    bool drain() {
        if (EndingSignalWatch::caught() != 0 || error_ != 0) return false;
        // A byte at a time into the file's buffer, which goes to the system as one write when
        // it fills: a longer piece would go past the buffer, in a call of another kind (writev).
        for (const char* at = pbase(); at < pptr(); ++at) {
            errno = 0;
            if (traits_type::eq_int_type(file_.sputc(*at), traits_type::eof())) {
                error_ = errno != 0 ? errno : EIO;
                return false;
            }
        }
        setp(block_, block_ + sizeof block_);
        return true;
    }

    std::filebuf& file_;
    char block_[1 << 16];
    int error_ = 0;
};

}  // namespace

std::string device_name_problem(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    if (!is_windows_device_name(name)) return "";
    std::string device(name.substr(0, name.find('.')));
    while (!device.empty() && device.back() == ' ') device.pop_back();
    for (char& c : device)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return path + " names the device " + device + " on Windows, not a file; give another name";
}

std::string write_new_file(const std::string& path, const std::function<void(std::ostream&)>& write) {
    if (const std::string problem = device_name_problem(path); !problem.empty()) return problem;
    if (taken(path)) return path + " exists; give a new name (nothing is overwritten)";

    const EndingSignalWatch watch;
    // The temporary name tells what it is, should a kill leave it behind.
    std::string partial;
    std::filebuf file;
    const auto file_buffer = std::make_unique<char[]>(file_block);
    file.pubsetbuf(file_buffer.get(), file_block);
    for (int n = 1; n <= 100 && !file.is_open(); ++n) {
        partial = path + ".partial-" + std::to_string(n);
        if (taken(partial)) continue;
        file.open(partial, std::ios::out | std::ios_base::__noreplace);
        if (!file.is_open() && !taken(partial)) return "cannot create " + partial;
    }
    if (!file.is_open()) return "cannot find a free temporary name beside " + path;

    const auto removed = [&](const std::string& what) {
        file.close();
        std::error_code error;
        fs::remove(partial, error);
        return what + "; " + (error ? partial + " is left, and cut" : partial + " is removed") +
               ", nothing was written under " + path;
    };
    WatchedBuffer buffer(file);
    try {
        std::ostream out(&buffer);
        write(out);
        out.flush();
        buffer.finish();
    } catch (const std::bad_alloc&) {
        return removed("out of memory while writing " + partial);
    } catch (...) {
        removed("");
        throw;
    }
    if (const int signal = EndingSignalWatch::caught())
        return removed("stopped by " + EndingSignalWatch::described(signal) + " while writing " + partial);
    if (buffer.error() != 0) return removed("cannot write " + partial + " (" + std::strerror(buffer.error()) + ")");
    errno = 0;
    if (file.close() == nullptr) {
        const int error = errno != 0 ? errno : EIO;
        return removed("cannot write " + partial + " (" + std::strerror(error) + ")");
    }
    if (const int signal = EndingSignalWatch::caught())
        return removed("stopped by " + EndingSignalWatch::described(signal) + " before " + partial + " was linked to " +
                       path);

    std::error_code error;
    fs::create_hard_link(partial, path, error);
    if (error) {
        std::error_code ignored;
        if (error == std::errc::file_exists) {
            fs::remove(partial, ignored);
            return path + " exists; give a new name (nothing is overwritten)";
        }
        // A folder without hard links: the whole file stays under its temporary name.
        return "cannot link " + partial + " to " + path + " (" + error.message() + "); the complete file is " + partial;
    }
    fs::remove(partial, error);
    return "";
}

}  // namespace rules
