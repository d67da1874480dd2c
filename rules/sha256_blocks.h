// SHA-256's compression of whole 64-byte blocks: portable, and by the processor's SHA instructions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace rules::sha256_blocks {

using State = std::array<std::uint32_t, 8>;

// The blocks compressed into the state, by the processor's SHA instructions where it has them
// (x86-64 with the SHA extensions, SSSE3 and SSE4.1: about six times as fast), else portably.
void compress(State& state, const std::uint8_t* blocks, std::size_t count);

// Each way on its own, for the tests that hold one against the other.
void compress_portable(State& state, const std::uint8_t* blocks, std::size_t count);
// False, and nothing done, on a processor without the instructions or a build for another one.
bool compress_by_instructions(State& state, const std::uint8_t* blocks, std::size_t count);

}  // namespace rules::sha256_blocks
