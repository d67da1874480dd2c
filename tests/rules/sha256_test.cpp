// SHA-256 against digests that Python's hashlib (and sha256sum) give for the same bytes.
#include "rules/sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "rules/sha256_blocks.h"

namespace {

using rules::Sha256;
using rules::sha256_hex;

struct Case {
    const char* what;
    std::string bytes;
    const char* digest;  // hashlib.sha256(bytes).hexdigest()
};

std::string every_byte() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    return bytes;
}

// The padding's edges: 55 bytes leave room for the length in the last block, 56 do not; 64 and
// 120 fill blocks; every byte value catches a signed char.
const Case cases[] = {
    {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"55 a", std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
    {"56 a", std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
    {"63 a", std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
    {"64 a", std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    {"65 a", std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
    {"119 a", std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
    {"120 a", std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
    {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"every byte", every_byte(), "40aff2e9d2d8922e47afd4648e6967497158785fbd1da870e7110266bf944880"},
    {"a million a", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(Sha256, DigestOfEachMessage) {
    for (const Case& c : cases) EXPECT_EQ(sha256_hex(c.bytes), c.digest) << c.what;
}

// The digests above are the ones of whichever way this processor compresses; the other way is
// held against it here, on random runs of 1 to 40 blocks from random states.
TEST(Sha256, TheProcessorsInstructionsCompressAsThePortableCode) {
    namespace blocks = rules::sha256_blocks;
    std::mt19937_64 rng(20270102);
    std::vector<std::uint8_t> bytes(64 * 40);
    blocks::State probe{};
    if (!blocks::compress_by_instructions(probe, bytes.data(), 1)) GTEST_SKIP() << "no SHA instructions here";
    for (int trial = 0; trial < 2000; ++trial) {
        for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(rng());
        blocks::State portable;
        for (std::uint32_t& word : portable) word = static_cast<std::uint32_t>(rng());
        blocks::State by_instructions = portable;
        const std::size_t count = 1 + rng() % 40;
        blocks::compress_portable(portable, bytes.data(), count);
        ASSERT_TRUE(blocks::compress_by_instructions(by_instructions, bytes.data(), count));
        ASSERT_EQ(by_instructions, portable) << count << " blocks, trial " << trial;
    }
}

TEST(Sha256, TheSameDigestWhateverThePieces) {
    for (const Case& c : cases) {
        for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{55}, std::size_t{63},
                                        std::size_t{64}, std::size_t{65}, std::size_t{1000}}) {
            Sha256 hash;
            for (std::size_t at = 0; at < c.bytes.size(); at += piece) hash.add(std::string_view(c.bytes).substr(at, piece));
            EXPECT_EQ(hash.finish_hex(), c.digest) << c.what << " in pieces of " << piece;
        }
    }
}

TEST(Sha256, StartsAgainAfterFinish) {
    Sha256 hash;
    hash.add("the first message");
    hash.finish();
    hash.add("abc");
    EXPECT_EQ(hash.finish_hex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

class Sha256File : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove(path); }
    // One file for each test: ctest runs them side by side.
    const std::string path = testing::TempDir() + "sha256_" +
                             testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin";
};

TEST_F(Sha256File, ALargeFileReadInBlocks) {
    // 5,000,003 bytes (i * 7) % 251: many blocks of the reader, the last one short.
    {
        std::ofstream out(path, std::ios::binary);
        for (long i = 0; i < 5000003; ++i) out.put(static_cast<char>((i * 7) % 251));
    }
    EXPECT_EQ(rules::file_sha256_hex(path), "48fa6296801a6102c82d05dd97fae017b546d9868100e3e47ef2d39bf7dea68b");
}

TEST_F(Sha256File, AnEmptyFileAndOnesThatCannotBeRead) {
    { std::ofstream out(path, std::ios::binary); }
    EXPECT_EQ(rules::file_sha256_hex(path), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    std::filesystem::remove(path);
    EXPECT_EQ(rules::file_sha256_hex(path), std::nullopt) << "a missing file";
    // A folder opens on some systems and fails only at its first read.
    EXPECT_EQ(rules::file_sha256_hex(testing::TempDir()), std::nullopt) << "a folder";
}

}  // namespace
