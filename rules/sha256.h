// SHA-256 (FIPS 180-4): the digest of bytes given in pieces, and of a file read in blocks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rules {

// Written here rather than taken from a library: the kit's Windows build is a static cross
// build with mingw-w64, for which no Debian package builds one.
class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    // Appends bytes to the message; the pieces may be of any size, the digest is the same.
    void add(std::string_view bytes);
    // The digest of every byte added; the hash then starts again from an empty message.
    Digest finish();
    // finish() as 64 lowercase hex digits, as sha256sum prints it.
    std::string finish_hex();

private:
    std::array<std::uint32_t, 8> state_ = initial_state;
    std::uint8_t pending_[64] = {};
    std::size_t pending_size_ = 0;
    std::uint64_t total_bytes_ = 0;

    static constexpr std::array<std::uint32_t, 8> initial_state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                                    0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
};

// The digest of the bytes as 64 lowercase hex digits.
std::string sha256_hex(std::string_view bytes);

// The digest of a file's bytes as 64 lowercase hex digits, read a block at a time (memory stays
// the same whatever its size); nothing when it cannot be opened or a read fails.
std::optional<std::string> file_sha256_hex(const std::string& path);

}  // namespace rules
