// Writes a file under a temporary name and links it to its own name once it is complete.
#include "new_file.h"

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

namespace viewer {

namespace fs = std::filesystem;

namespace {

bool taken(const std::string& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

// The ending signal that came while a file was being written; 0 when none did.
volatile std::sig_atomic_t caught_signal = 0;

extern "C" void note_signal(int number) { caught_signal = number; }

struct EndingSignal {
    int number;
    const char* name;
};

constexpr EndingSignal ending_signals[] = {
    {SIGINT, "an interrupt (SIGINT)"},
    {SIGTERM, "a termination (SIGTERM)"},
#ifdef SIGHUP
    {SIGHUP, "a hang-up (SIGHUP)"},
#endif
};

// While it lives, the ending signals only note that they came, so that the writer can remove
// its temporary file and say so; a signal that the program was started with ignored stays
// ignored (nohup), as do the programs'.
class SignalWatch {
public:
    SignalWatch() {
        caught_signal = 0;
        for (std::size_t i = 0; i < std::size(ending_signals); ++i) {
            previous_[i] = std::signal(ending_signals[i].number, note_signal);
            if (previous_[i] == SIG_IGN) std::signal(ending_signals[i].number, SIG_IGN);
        }
    }
    ~SignalWatch() {
        for (std::size_t i = 0; i < std::size(ending_signals); ++i)
            if (previous_[i] != SIG_ERR) std::signal(ending_signals[i].number, previous_[i]);
    }
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    static const char* caught() {
        for (const EndingSignal& ending : ending_signals)
            if (ending.number == caught_signal) return ending.name;
        return nullptr;
    }

private:
    using Handler = void (*)(int);
    Handler previous_[std::size(ending_signals)] = {};
};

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
        if (caught_signal != 0 || error_ != 0) return false;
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

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace

std::string device_name_problem(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    name = name.substr(0, name.find('.'));
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);  // Windows drops them
    const std::string device = upper(name);
    const bool numbered = device.size() == 4 && (device.starts_with("COM") || device.starts_with("LPT")) &&
                          device[3] >= '1' && device[3] <= '9';
    if (numbered || device == "CON" || device == "PRN" || device == "AUX" || device == "NUL")
        return path + " names the device " + device + " on Windows, not a file; give another name";
    return "";
}

std::string write_new_file(const std::string& path, const std::function<void(std::ostream&)>& write) {
    if (const std::string problem = device_name_problem(path); !problem.empty()) return problem;
    if (taken(path)) return path + " exists; give a new name (nothing is overwritten)";

    const SignalWatch watch;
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
    if (const char* signal = SignalWatch::caught()) return removed("stopped by " + std::string(signal) + " while writing " + partial);
    if (buffer.error() != 0) return removed("cannot write " + partial + " (" + std::strerror(buffer.error()) + ")");
    errno = 0;
    if (file.close() == nullptr) {
        const int error = errno != 0 ? errno : EIO;
        return removed("cannot write " + partial + " (" + std::strerror(error) + ")");
    }
    if (const char* signal = SignalWatch::caught()) return removed("stopped by " + std::string(signal) + " before " + partial + " was linked to " + path);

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

}  // namespace viewer
