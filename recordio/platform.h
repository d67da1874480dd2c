// What differs between POSIX and Windows: files, the console, interrupts and the end of the process.
//
// One implementation per platform (platform_posix.cpp, platform_windows.cpp), chosen by CMake;
// nothing else in the runtime or the programs asks which platform it runs on. Files are small
// integer descriptors (-1 is none) and errors are errno values on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace recordio::platform {

inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;
inline constexpr int standard_error = 2;

// Opens an existing file for reading; a folder is refused. Returns the descriptor, or -1 with
// the error in `error`.
int open_existing(const char* path, int& error);
// Creates a file for writing that must not exist yet (EEXIST when it does).
int create_new(const char* path, int& error);
// One read: the bytes read, 0 at the end of the file, or -1 with the error.
long read_some(int fd, char* buffer, std::size_t size, int& error);
// One write: the bytes written (perhaps fewer than size), or -1 with the error. A write that an
// interrupt cut short returns the bytes it had moved, or -1 with EINTR when it had moved none,
// so that a waiting interrupt is not held up by it.
long write_some(int fd, const char* data, std::size_t size, int& error);
// Has the system put what was written on its disk: 0 or the error. A write-back that fails (on a
// network file system, say) shows here, and not only at the close. Nothing to do for a pipe.
int sync(int fd);
// Cuts a file back to its first `size` bytes; 0 or the error.
int truncate(int fd, std::uint64_t size);
// 0 or the error.
int close(int fd);

// The descriptor is a console (a terminal) that a person types on.
bool is_console(int fd);
// The console for the reply of the closing pause when standard input is redirected: the
// controlling terminal, or "con" on Windows. -1 when there is none.
int open_console();

// From here on the console shows the UTF-8 text that the process writes to std::cout and
// std::cerr as the characters they are (a name with umlauts from a table). Windows: each of the
// two that is a console gets its text as UTF-16 (ConsoleTextBuffer), whatever the console's code
// page, which stays as it was; one that is redirected gets the bytes as ever. POSIX: nothing to
// do, the terminal takes the bytes. For the tools, which write through the C++ library; the
// programs write ASCII through the runtime, and do not call it.
void show_utf8_on_console();

// The system's text for an error, as in "open: No such file or directory".
std::string_view error_text(int error);
// The line end written after every record.
std::string_view line_end();
// The fewest digits of an exponent in "%.9G" text, as the platform's printf writes it.
int exponent_digits();

// How a run can be ended from outside.
enum class Ending {
    interrupt,    // Ctrl-C
    termination,  // a termination request; Ctrl-Break or closing the window on Windows
    hangup,       // the console is gone
    quit,         // Ctrl-\ on POSIX
};

// Calls end_run, which never returns, when the run is ended from outside by a signal not ignored
// at start-up (nohup, a script's background job); a closed pipe and the file size limit fail the
// write instead. Installed once, before the first statement: 0, or the failed call's error.
int install_ending_handlers(void (*end_run)(Ending));

// While a UnitGuard is alive the units are being changed, so an ending waits until the last
// guard is released (POSIX: the signal is held over; Windows: the handler thread waits on a lock).
class UnitGuard {
public:
    UnitGuard();
    ~UnitGuard();
    UnitGuard(const UnitGuard&) = delete;
    UnitGuard& operator=(const UnitGuard&) = delete;
};

// Called where a system call inside a guard returned EINTR or fell short, the units consistent:
// an ending that waits for the guard runs now (a blocked write must not hold it up for ever); of
// two that came while it waited, the first. Returns when no ending waits.
void run_waiting_ending();
// From here on an ending from outside waits for ever: the run is already ending (the fatal
// report, or the handler of an earlier ending), so every record reaches its file at most once.
void hold_endings();

// Ends the process at once, without running destructors or exit handlers.
[[noreturn]] void exit_now(int status);
// The abnormal end of the fatal report (abort: SIGABRT on POSIX, exit code 3 on Windows).
[[noreturn]] void abnormal_end();

}  // namespace recordio::platform
