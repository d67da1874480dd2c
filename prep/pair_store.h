// The pairs of every sample between the one read of the table and the writing of the folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace prep {

// Holds each sample's pair lines in the order of the table: in memory up to held_bytes in all,
// and beyond that in a temporary file of the system, which it fills in chunks (one sample's
// lines each) and which the system removes however the run ends. So the table is read once,
// and memory stays bounded whatever its size.
class PairStore {
public:
    static constexpr std::size_t held_bytes = std::size_t{8} << 20;

    // The line "X Y" of one pair of the sample (numbered from 0 in the order of first rows).
    void add(std::size_t sample, std::string_view x, std::string_view y);
    // The sample's lines in memory, for a caller that writes a line into them itself and then
    // calls added() with its length (the storage may move then).
    std::string& lines(std::size_t sample);
    void added(std::size_t bytes);

    // Hands every chunk to `take`, each sample's in the order of its rows: first those kept in
    // the temporary file, then those in memory. Stops when `take` returns false, and returns
    // false then or when the temporary file cannot be read back (error() says why).
    bool for_each_chunk(const std::function<bool(std::size_t sample, std::string_view lines)>& take);

    // Why the pairs could not be kept: the temporary file could not be made or written.
    const std::string& error() const { return error_; }

private:
    void spill();

    std::vector<std::string> buffers_;
    std::size_t held_ = 0;
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> spilled_;
    std::string error_;
};

}  // namespace prep
