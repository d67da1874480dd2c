// An in-memory file (memfd) under a name, connected to the unit the statements read.
#include "input_file.h"

#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

#include "recordio/statements.h"

namespace fuzzmodel {

namespace {
constexpr std::size_t input_block = std::size_t{1} << 16;  // what a unit reads at a time
}

std::string file_bytes(std::uint8_t selector, std::string_view content) {
    std::string bytes;
    if (selector & 0x80) {
        // Selector 0x80 gives 1: 65534 blanks and a line end fill 65535 bytes, and the content
        // starts on the last byte of the block. 0xff gives 128.
        const std::size_t before_end = 1 + (selector & 0x7f);
        bytes.assign(input_block - before_end - 1, ' ');
        bytes += '\n';
    }
    constexpr std::size_t most_copies = std::size_t{2} << 20;
    std::size_t copies = 0;
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '\x01' && i > 0 && i + 1 < content.size()) {
            // A count byte of 3 adds 256 copies, one of 255 adds 16384, on top of the byte already
            // written. Once the total would pass the limit, or when 0x01 is the first or last
            // byte, it is kept as an ordinary byte.
            const std::size_t n = (static_cast<std::uint8_t>(content[i + 1]) + std::size_t{1}) * 64;
            if (copies + n <= most_copies) {
                bytes.append(n, content[i - 1]);
                copies += n;
                ++i;
                continue;
            }
        }
        bytes += content[i];
    }
    return bytes;
}

InputFile::InputFile(int unit, std::string_view bytes) : unit_(unit) {
    const int fd = ::memfd_create("fuzz-input", MFD_CLOEXEC);
    if (fd < 0) std::abort();
    // write may take only part of the bytes, so the loop continues from what is done.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    // Writing left the offset at the end; without the rewind, reading from the descriptor would
    // start there and find no data.
    if (::lseek(fd, 0, SEEK_SET) != 0) std::abort();
    recordio::connect(unit, fd, "fuzz-input.txt");
}

InputFile::~InputFile() { recordio::close(unit_); }

void disagree(const char* what, long statement) {
    std::fprintf(stderr, "runtime and model disagree at READ %ld: %s\n", statement, what);
    std::abort();
}

}  // namespace fuzzmodel
