// The bytes of one fuzz input as a file connected to a unit, for the length of one input.
#pragma once

#include <string_view>

namespace fuzzmodel {

class InputFile {
public:
    InputFile(int unit, std::string_view bytes);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

private:
    int unit_;
};

// Ends the run with a message when the runtime and the model disagree (the fuzzer's crash).
[[noreturn]] void disagree(const char* what, long statement);

}  // namespace fuzzmodel
