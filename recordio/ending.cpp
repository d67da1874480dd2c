// The one ending path of a run, shared by the fatal report and the endings from outside.
#include "ending.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "platform.h"
#include "runtime.h"

namespace recordio {

namespace {

std::atomic<bool> ending{false};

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

void tell(std::string_view lines) {
    Unit& error = units()[0];
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        if (error.write_record(lines.substr(0, end)) != 0) return;
        lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
    }
    (void)error.flush();
}

int install_ending_handlers() { return platform::install_ending_handlers(on_ending); }

void end_run(std::string_view text, int status) {
    platform::hold_endings();
    if (ending.exchange(true)) {
        // Another ending (on another thread) is writing the files out: this one must not write
        // them a second time, and waits for that ending to end the process.
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (UnitTable::existing() != nullptr) {
        units().emergency_close_all();
        tell(text);
    }
    if (status == abnormal_status) platform::abnormal_end();
    platform::exit_now(status);
}

}  // namespace recordio
