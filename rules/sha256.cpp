// SHA-256 as FIPS 180-4 defines it: 64-byte blocks, the message padded with its length in bits.
#include "rules/sha256.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <memory>

#include "rules/sha256_blocks.h"

namespace rules {

namespace {

// A file is read in blocks of this size.
constexpr std::size_t block_bytes = std::size_t{64} << 10;

}  // namespace

void Sha256::add(std::string_view bytes) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t left = bytes.size();
    total_bytes_ += left;
    if (pending_size_ > 0) {
        const std::size_t taken = std::min(left, sizeof pending_ - pending_size_);
        std::memcpy(pending_ + pending_size_, p, taken);
        pending_size_ += taken;
        p += taken;
        left -= taken;
        if (pending_size_ < sizeof pending_) return;
        sha256_blocks::compress(state_, pending_, 1);
        pending_size_ = 0;
    }
    // Whole blocks straight from the caller's bytes; only a last part block is copied.
    const std::size_t blocks = left / 64;
    sha256_blocks::compress(state_, p, blocks);
    p += 64 * blocks;
    left -= 64 * blocks;
    std::memcpy(pending_, p, left);
    pending_size_ = left;
}

Sha256::Digest Sha256::finish() {
    // The padding: a 1 bit, zeros up to 8 bytes short of a block's end, the length in bits.
    const std::uint64_t bits = total_bytes_ * 8;
    std::uint8_t tail[72] = {0x80};
    const std::size_t zeros = (pending_size_ < 56 ? 56 : 120) - pending_size_ - 1;
    for (int i = 0; i < 8; ++i) tail[1 + zeros + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    add(std::string_view(reinterpret_cast<const char*>(tail), 1 + zeros + 8));

    Digest digest;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * j));
    *this = Sha256();
    return digest;
}

std::string Sha256::finish_hex() {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : finish()) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 15]);
    }
    return text;
}

std::string sha256_hex(std::string_view bytes) {
    Sha256 hash;
    hash.add(bytes);
    return hash.finish_hex();
}

std::optional<std::string> file_sha256_hex(const std::string& path) {
    // stdio rather than a stream: ferror tells a failed read (a folder, an I/O error) from the end.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return std::nullopt;
    const auto block = std::make_unique<char[]>(block_bytes);
    Sha256 hash;
    for (;;) {
        const std::size_t got = std::fread(block.get(), 1, block_bytes, file.get());
        hash.add(std::string_view(block.get(), got));
        if (got < block_bytes) break;
    }
    if (std::ferror(file.get())) return std::nullopt;
    return hash.finish_hex();
}

}  // namespace rules
