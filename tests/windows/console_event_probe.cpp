// A program on the runtime that sends its own console a Ctrl-C, for the endings on Windows.
//
// console_event_probe reading|writing|blocked|two|partly|ignored
//   reading  three records to records.txt, then a READ that waits for a pipe that nobody writes,
//            while Ctrl-C comes from another thread
//   writing  records to records.txt one after the other while Ctrl-C comes from another thread
//   blocked  three records to records.txt, then records to a pipe that nobody reads until the
//            write blocks inside the unit's guard, while Ctrl-C comes from another thread
//   two      as blocked, with Ctrl-Break a moment after the Ctrl-C: the first of the two ends
//            the run
//   partly   three records to records.txt, then records of 64 KiB to a named unit on a pipe
//            that another thread starts to copy to pipe.txt a second after the Ctrl-C: the
//            write that the Ctrl-C cuts short has moved part of the first, and the ending
//            writes out only the rest of it
//   ignored  Ctrl-C ignored before the run starts, as a parent can leave it: the Ctrl-C comes,
//            then three records go to records.txt and the run ends normally
// Each run but the last should end with "Interrupt" on standard error, status 1, and
// records.txt holding whole records " 1", " 2", ... in order (tests/windows/console-events
// checks them, and that pipe.txt holds a beginning of the one record of the pipe); the last with
// status 0, nothing on standard error and the three records.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "recordio/recordio.h"

namespace {

using recordio::list_io;

constexpr int records_unit = 16;
constexpr int pipe_unit = 20;
std::string_view mode;

// Ctrl-C to every program of the console, a moment after the statements have started to wait;
// with_break, Ctrl-Break a moment after it.
void ctrl_c_later(bool with_break = false) {
    std::thread([with_break] {
        Sleep(300);
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        if (!with_break) return;
        Sleep(20);
        GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0);
    }).detach();
}

// A pipe of the process itself; both ends stay open.
bool make_pipe(int (&ends)[2]) { return _pipe(ends, 4096, _O_BINARY) == 0; }

// Copies what comes through the pipe to pipe.txt, from a while after the Ctrl-C on.
void copy_pipe_later(int from) {
    std::thread([from] {
        Sleep(1300);
        const HANDLE to = CreateFileW(L"pipe.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        char buffer[4096];
        DWORD written = 0;
        for (int n; (n = _read(from, buffer, sizeof buffer)) > 0;) WriteFile(to, buffer, static_cast<DWORD>(n), &written, nullptr);
    }).detach();
}

void write_records(std::int32_t count) {
    for (std::int32_t k = 1; k <= count; ++k) recordio::write(records_unit, list_io, k);
}

void probe() {
    recordio::open(records_unit, "records.txt", recordio::Status::new_file);
    int ends[2];
    if (mode == "reading" && make_pipe(ends)) {
        write_records(3);
        recordio::connect(pipe_unit, ends[0], {});
        ctrl_c_later();
        std::int32_t value = 0;
        recordio::read(pipe_unit, list_io, value);
    } else if (mode == "writing") {
        ctrl_c_later();
        write_records(INT32_MAX);
    } else if ((mode == "blocked" || mode == "two") && make_pipe(ends)) {
        write_records(3);
        recordio::connect(pipe_unit, ends[1], {});  // unnamed: written out by every statement
        ctrl_c_later(mode == "two");
        for (;;) recordio::write(pipe_unit, list_io, "a record for a pipe that nobody reads");
    } else if (mode == "partly" && make_pipe(ends)) {
        write_records(3);
        recordio::connect(pipe_unit, ends[1], "pipe");  // named: the ending writes out its records
        copy_pipe_later(ends[0]);
        ctrl_c_later();
        for (;;) recordio::write(pipe_unit, list_io, std::string(65536, 'x'));
    } else if (mode == "ignored") {
        ctrl_c_later();
        Sleep(1500);
        write_records(3);
    }
    // Reaching here means the Ctrl-C was lost: the run ends normally, which the check refuses.
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: console_event_probe reading|writing|blocked|two|partly|ignored\n", stderr);
        return 2;
    }
    mode = argv[1];
    if (mode == "ignored") SetConsoleCtrlHandler(nullptr, TRUE);
    return recordio::run_program(probe);
}
