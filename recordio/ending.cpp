// The one ending path of a run, shared by the fatal report and the endings from outside.
#include "ending.h"

#include <atomic>
#include <cerrno>

#include "platform.h"
#include "runtime.h"

namespace recordio {

namespace {

std::atomic<bool> ending{false};

void write_all(const char* data, std::size_t size) {
    while (size > 0) {
        int error = 0;
        const long n = platform::write_some(platform::standard_error, data, size, error);
        if (n <= 0) {
            if (n < 0 && error == EINTR) continue;
            return;  // standard error no longer takes it: nowhere left to say it
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void on_ending(platform::Ending how) {
    switch (how) {
        case platform::Ending::interrupt: end_run("Interrupt\n", 1);
        case platform::Ending::termination: end_run("Killed\n", 1);
        case platform::Ending::hangup: end_run("Hangup\n", 1);
        case platform::Ending::quit: end_run("Quit signal\n", abnormal_status);
    }
    end_run("Killed\n", 1);
}

}  // namespace

void write_error_text(std::string_view text) noexcept {
    // Copied through a buffer on the stack: an ending may be in a signal handler here.
    const std::string_view line_end = platform::line_end();
    char buffer[256];
    std::size_t size = 0;
    for (const char c : text) {
        const std::string_view bytes = c == '\n' ? line_end : std::string_view(&c, 1);
        if (size + bytes.size() > sizeof buffer) {
            write_all(buffer, size);
            size = 0;
        }
        for (const char b : bytes) buffer[size++] = b;
    }
    write_all(buffer, size);
}

void install_ending_handlers() { platform::install_ending_handlers(on_ending); }

void end_run(std::string_view text, int status) {
    platform::hold_endings();
    if (ending.exchange(true)) {
        // Another ending is writing the files out: this one must not write them a second time.
        for (;;) platform::hold_endings();
    }
    if (UnitTable* table = UnitTable::existing()) table->emergency_close_all();
    write_error_text(text);
    if (status == abnormal_status) platform::abnormal_end();
    platform::exit_now(status);
}

}  // namespace recordio
