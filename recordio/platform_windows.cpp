// The platform layer on Windows: C runtime descriptors, the console and its control events.
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601  // CancelSynchronousIo
#endif
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "platform.h"

#include "console_text_buffer.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <io.h>
#include <memory>
#include <mutex>
#include <string_view>
#include <sys/stat.h>

namespace recordio::platform {

namespace {

// A text file's input ends at its first Ctrl-Z, as in the C runtime's text mode.
constexpr char end_of_text = '\x1a';

// A critical section is a recursive lock: the statements nest their guards.
class Lock {
public:
    Lock() { InitializeCriticalSection(&section_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    void lock() { EnterCriticalSection(&section_); }
    bool try_lock() { return TryEnterCriticalSection(&section_) != 0; }
    void unlock() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

// The units: held by every UnitGuard, and for good by the thread that ends the run.
Lock& unit_lock() {
    static Lock lock;
    return lock;
}

// Makes "no more cancelling" and a cancel of a blocked write exclude each other, so that no
// write of the ending itself is cut short.
Lock& cancel_lock() {
    static Lock lock;
    return lock;
}

void (*ending_handler)(Ending) = nullptr;
constexpr int no_ending = -1;
std::atomic<int> waiting_ending{no_ending};
bool run_is_ending = false;  // under cancel_lock
HANDLE statements_thread = nullptr;

thread_local int guard_depth = 0;
thread_local bool holding_for_good = false;

// Descriptors whose input has met a Ctrl-Z: they read as ended from then on.
constexpr std::size_t tracked_descriptors = 2048;  // the C runtime's own limit
std::array<std::atomic<bool>, tracked_descriptors> ended_by_ctrl_z{};

bool tracked(int fd) { return fd >= 0 && static_cast<std::size_t>(fd) < tracked_descriptors; }

void set_ended_by_ctrl_z(int fd, bool ended) {
    if (tracked(fd)) ended_by_ctrl_z[static_cast<std::size_t>(fd)] = ended;
}

bool is_ended_by_ctrl_z(int fd) { return tracked(fd) && ended_by_ctrl_z[static_cast<std::size_t>(fd)]; }

int new_descriptor(int fd) {
    set_ended_by_ctrl_z(fd, false);
    return fd;
}

unsigned int chunk(std::size_t size) { return static_cast<unsigned int>(size < INT_MAX ? size : INT_MAX); }

bool ending_waits() { return waiting_ending.load() != no_ending && !holding_for_good; }

// The errno of a system error that a write, a flush or the start-up meets, as the C runtime has it.
int errno_of(DWORD failure) {
    switch (failure) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA: return EPIPE;
        case ERROR_ACCESS_DENIED: return EACCES;
        case ERROR_INVALID_HANDLE: return EBADF;
        default: return EIO;
    }
}

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// A write of the statements that blocks inside a guard (a full pipe, say) would keep a waiting
// ending out for ever: it is cut short, so that the statements run the ending themselves.
void cancel_blocked_write() {
    std::lock_guard<Lock> hold(cancel_lock());
    if (!run_is_ending && statements_thread != nullptr) CancelSynchronousIo(statements_thread);
}

// Runs on a thread that the system starts for the event. The ending waits for the units' lock,
// so it never sees a unit in the middle of a change.
BOOL WINAPI on_console_event(DWORD event) {
    Ending how = Ending::termination;
    switch (event) {
        case CTRL_C_EVENT: how = Ending::interrupt; break;
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT: how = Ending::termination; break;
        default: return FALSE;
    }
    int none = no_ending;
    waiting_ending.compare_exchange_strong(none, static_cast<int>(how));
    // A guard is held for a moment only, unless its write is blocked: only then is it cut short.
    for (int tries = 1; !unit_lock().try_lock(); ++tries) {
        if (tries > 10) cancel_blocked_write();
        Sleep(10);
    }
    // The lock is held now; run_waiting_ending keeps it for good and ends the run.
    run_waiting_ending();
    return TRUE;
}

// Ctrl-C cuts a console read short as if the input had ended, and its event comes a moment
// later on a thread of its own: the end of input is not believed before the event has had time.
void wait_for_event_after_cut_read() {
    for (int waited = 0; waited < 500 && waiting_ending.load() == no_ending; waited += 10) Sleep(10);
    run_waiting_ending();
}

}  // namespace

int open_existing(const char* path, int& error) {
    const int fd = _open(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) {
        error = errno;  // a folder is refused here already: "Permission denied"
        return -1;
    }
    struct _stat64 info {};
    if (_fstat64(fd, &info) == 0 && (info.st_mode & _S_IFDIR) != 0) {
        _close(fd);
        error = EACCES;
        return -1;
    }
    return new_descriptor(fd);
}

int create_new(const char* path, int& error) {
    const int fd = _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    return new_descriptor(fd);
}

long read_some(int fd, char* buffer, std::size_t size, int& error) {
    if (is_ended_by_ctrl_z(fd)) return 0;
    const bool console = is_console(fd);
    SetLastError(ERROR_SUCCESS);
    const int n = _read(fd, buffer, chunk(size));
    if (console && n <= 0 && GetLastError() == ERROR_OPERATION_ABORTED) wait_for_event_after_cut_read();
    if (n < 0) {
        error = errno;
        return -1;
    }
    const auto* ctrl_z = static_cast<const char*>(std::memchr(buffer, end_of_text, static_cast<std::size_t>(n)));
    if (ctrl_z == nullptr) return n;
    // At the console, Ctrl-Z and Enter end the input of one read; a file ends there for good.
    if (!console) set_ended_by_ctrl_z(fd, true);
    return static_cast<long>(ctrl_z - buffer);
}

// WriteFile, not _write: a write that CancelSynchronousIo cut short still says what it moved.
long write_some(int fd, const char* data, std::size_t size, int& error) {
    DWORD written = 0;
    const bool done = WriteFile(handle_of(fd), data, chunk(size), &written, nullptr) != 0;
    if (done || written > 0) return static_cast<long>(written);
    error = ending_waits() ? EINTR : errno_of(GetLastError());  // a waiting ending cut it short
    return -1;
}

int sync(int fd) {
    const HANDLE file = handle_of(fd);
    // A pipe's flush would wait for its reader, and a console has nothing to put on disk.
    if (GetFileType(file) != FILE_TYPE_DISK || FlushFileBuffers(file)) return 0;
    return errno_of(GetLastError());
}

int truncate(int fd, std::uint64_t size) { return _chsize_s(fd, static_cast<long long>(size)); }

int close(int fd) {
    set_ended_by_ctrl_z(fd, false);
    return _close(fd) == 0 ? 0 : errno;
}

bool is_console(int fd) {
    const HANDLE handle = handle_of(fd);
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

int open_console() {
    const HANDLE console = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) return -1;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(console), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(console);
        return -1;
    }
    return new_descriptor(fd);
}

namespace {

// Writes all of the text at the console, in pieces the console takes, a surrogate pair never cut.
bool write_console(HANDLE console, std::u16string_view text) {
    constexpr std::size_t piece = 8192;
    while (!text.empty()) {
        std::size_t size = text.size() < piece ? text.size() : piece;
        if (size < text.size() && text[size - 1] >= 0xD800 && text[size - 1] < 0xDC00) --size;
        DWORD written = 0;
        if (!WriteConsoleW(console, reinterpret_cast<const wchar_t*>(text.data()), static_cast<DWORD>(size),
                           &written, nullptr) ||
            written == 0) {
            return false;
        }
        text.remove_prefix(written);
    }
    return true;
}

// std::cout and std::cerr, where they are a console, through a ConsoleTextBuffer each. Made at
// the first call, so it ends before the C++ library's last flush of the streams at exit: it
// gives them their own buffers back first, then writes what it still holds.
class ConsoleStreams {
public:
    ConsoleStreams() {
        put_on(std::cout, standard_output, 0);
        put_on(std::cerr, standard_error, 1);
    }
    ~ConsoleStreams() {
        for (Put& put : puts_) {
            if (put.stream == nullptr) continue;
            put.stream->flush();
            put.stream->rdbuf(put.before);
            put.buffer->finish();
        }
    }
    ConsoleStreams(const ConsoleStreams&) = delete;
    ConsoleStreams& operator=(const ConsoleStreams&) = delete;

private:
    struct Put {
        std::ostream* stream = nullptr;
        std::streambuf* before = nullptr;
        std::unique_ptr<ConsoleTextBuffer> buffer;
    };

    void put_on(std::ostream& stream, int fd, std::size_t slot) {
        if (!is_console(fd)) return;  // redirected: the bytes go to the file or pipe as they are
        const HANDLE console = handle_of(fd);
        Put& put = puts_[slot];
        put.buffer = std::make_unique<ConsoleTextBuffer>(
            [console](std::u16string_view text) { return write_console(console, text); });
        stream.flush();
        put.before = stream.rdbuf(put.buffer.get());
        put.stream = &stream;
    }

    std::array<Put, 2> puts_;
};

}  // namespace

void show_utf8_on_console() { static ConsoleStreams streams; }

std::string_view error_text(int error) { return std::strerror(error); }

std::string_view line_end() { return "\r\n"; }

int exponent_digits() { return 3; }

int install_ending_handlers(void (*end_run)(Ending)) {
    ending_handler = end_run;
    // A Ctrl-C that the parent ignored stays ignored: the system then calls no handler for it.
    const bool installed = DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(),
                                           &statements_thread, 0, FALSE, DUPLICATE_SAME_ACCESS) &&
                           SetConsoleCtrlHandler(on_console_event, TRUE);
    // The records carry their own line ends: the standard descriptors pass bytes unchanged. Set
    // at the run's start, not at load: a program that writes through C++ streams keeps CR LF.
    for (const int fd : {standard_input, standard_output, standard_error}) _setmode(fd, _O_BINARY);
    return installed ? 0 : errno_of(GetLastError());
}

UnitGuard::UnitGuard() {
    unit_lock().lock();
    ++guard_depth;
}

UnitGuard::~UnitGuard() {
    if (--guard_depth == 0) run_waiting_ending();
    unit_lock().unlock();
}

void run_waiting_ending() {
    const int how = waiting_ending.load();
    if (how == no_ending || holding_for_good) return;
    hold_endings();  // waits for good when the event's thread is ending the run already
    ending_handler(static_cast<Ending>(how));
}

void hold_endings() {
    if (holding_for_good) return;
    unit_lock().lock();
    holding_for_good = true;
    std::lock_guard<Lock> hold(cancel_lock());
    run_is_ending = true;
}

void exit_now(int status) {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    _exit(status);
}

// The C runtime's abort would add a message of its own after the report.
void abnormal_end() { exit_now(3); }

}  // namespace recordio::platform
