// Running another program on Windows: the typed text as its standard input, the pause's reply typed at its console.
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "platform_child.h"

#include <string>
#include <vector>

// msvcrt.dll's split of the command line into UTF-16 words, which every Windows has.
struct startup_info {
    int new_mode;
};
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment, int expand_wildcards,
                              startup_info* start);

namespace recordio::platform {

namespace {

std::wstring wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), n);
    return text;
}

std::string narrow(std::wstring_view text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

std::string system_text(const char* what, DWORD error) {
    wchar_t* message = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::string text = message != nullptr ? narrow(message) : "error " + std::to_string(error);
    LocalFree(message);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) text.pop_back();
    return std::string(what) + ": " + text;
}

// One argument as the C runtime's start-up splits a command line again: quoted when it holds a
// blank, a tab or a quote, or is empty; backslashes doubled only before a quote.
void append_argument(std::wstring& line, std::wstring_view argument) {
    if (!line.empty()) line += L' ';
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring_view::npos) {
        line += argument;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

// A line typed into the console that the handle reads, each key pressed and let go, then Enter.
void type_line(HANDLE console_input, std::string_view line) {
    std::vector<INPUT_RECORD> keys;
    const std::wstring text = wide(line) + L'\r';
    for (const wchar_t c : text) {
        for (const bool down : {true, false}) {
            INPUT_RECORD key{};
            key.EventType = KEY_EVENT;
            key.Event.KeyEvent.bKeyDown = down;
            key.Event.KeyEvent.wRepeatCount = 1;
            key.Event.KeyEvent.wVirtualKeyCode = c == L'\r' ? VK_RETURN : 0;
            key.Event.KeyEvent.uChar.UnicodeChar = c;
            keys.push_back(key);
        }
    }
    DWORD written = 0;
    WriteConsoleInputW(console_input, keys.data(), static_cast<DWORD>(keys.size()), &written);
}

// The last line of the typed text: the pause's reply.
std::string_view last_line(std::string_view typed) {
    if (typed.ends_with('\n')) typed.remove_suffix(1);
    const auto end = typed.rfind('\n');
    return end == std::string_view::npos ? typed : typed.substr(end + 1);
}

HANDLE open_console_input() {
    return CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       0, nullptr);
}

// Watches the output for a line that starts with "PAUSE ", across the pieces it comes in.
class PauseWatch {
public:
    bool seen(std::string_view piece) {
        for (const char c : piece) {
            if (c == '\n' || c == '\r') {
                line_.clear();
                continue;
            }
            if (line_.size() < 6) line_ += c;
            if (line_ == "PAUSE ") {
                line_ += '.';  // once a line
                return true;
            }
        }
        return false;
    }

private:
    std::string line_;
};

}  // namespace

ChildOutcome run_child(const ChildCommand& command, const ChildOutput& output, const std::function<int()>& ending) {
    ChildOutcome outcome;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE in_read = nullptr, in_write = nullptr, out_read = nullptr, out_write = nullptr;
    if (!CreatePipe(&in_read, &in_write, &inherited, 1 << 16) || !CreatePipe(&out_read, &out_write, &inherited, 1 << 16)) {
        outcome.not_started = system_text("a pipe", GetLastError());
        return outcome;
    }
    // Only the program's ends are passed on.
    SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);

    // The program shares the console (Ctrl-C reaches it there, as at a console window). Without
    // one it runs without one too: its pause then ends it at once, every file closed.
    HANDLE own_console = open_console_input();
    const bool has_console = own_console != INVALID_HANDLE_VALUE;

    std::wstring line;
    append_argument(line, wide(command.program));
    for (const std::string& a : command.arguments) append_argument(line, wide(a));
    const std::wstring program = wide(command.program), folder = wide(command.folder);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = in_read;
    start.hStdOutput = out_write;
    start.hStdError = out_write;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                        has_console ? 0 : DETACHED_PROCESS, nullptr,
                                        folder.empty() ? nullptr : folder.c_str(), &start, &process);
    const DWORD start_error = GetLastError();
    CloseHandle(in_read);
    CloseHandle(out_write);
    if (!started) {
        outcome.not_started = system_text(command.program.c_str(), start_error);
        CloseHandle(in_write);
        CloseHandle(out_read);
        if (has_console) CloseHandle(own_console);
        return outcome;
    }
    // The answers are small: the pipe holds them all, and its end after them is the end of input.
    DWORD written = 0;
    WriteFile(in_write, command.typed.data(), static_cast<DWORD>(command.typed.size()), &written, nullptr);
    CloseHandle(in_write);

    PauseWatch pause;
    char buffer[65536];
    DWORD n = 0;
    while (ReadFile(out_read, buffer, sizeof buffer, &n, nullptr) && n > 0) {
        const std::string_view piece(buffer, n);
        output(piece);
        if (!pause.seen(piece)) continue;
        if (has_console) {
            type_line(own_console, last_line(command.typed));
        }
    }
    CloseHandle(out_read);
    // An ending at the console reaches the program itself; it is waited for to its own end.
    (void)ending;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    outcome.exit_status = static_cast<int>(status);
    outcome.without_console = !has_console;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (has_console) CloseHandle(own_console);
    return outcome;
}

std::vector<std::string> own_arguments(int argc, char** argv) {
    // The C runtime's own split of the command line, in UTF-16: the same words as argv.
    int n = 0;
    wchar_t** wide_arguments = nullptr;
    wchar_t** environment = nullptr;
    startup_info start{};
    if (__wgetmainargs(&n, &wide_arguments, &environment, 0, &start) < 0 || wide_arguments == nullptr) {
        return {argv + (argc > 0 ? 1 : 0), argv + argc};
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < n; ++i) arguments.push_back(narrow(wide_arguments[i]));
    return arguments;
}

std::string program_beside(std::string_view name) {
    std::wstring path(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0 || n >= path.size()) return {};
    path.resize(n);
    const auto slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {};
    return narrow(path.substr(0, slash + 1)).append(name).append(".exe");
}

}  // namespace recordio::platform
