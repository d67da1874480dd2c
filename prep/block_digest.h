// The SHA-256 of a table's bytes taken on a thread of its own, from the blocks as the reader reads them.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "rules/sha256.h"

namespace prep {

// The digest costs about as much as the reading of the rows; on its own thread it adds nothing
// to the run. Each block is copied into one of a few buffers (so memory stays bounded: add()
// waits while they are all full) and hashed in the order given. Where no thread can be started,
// add() hashes at once.
class BlockDigest {
public:
    static constexpr std::size_t buffers = 4;

    BlockDigest();
    ~BlockDigest();
    BlockDigest(const BlockDigest&) = delete;
    BlockDigest& operator=(const BlockDigest&) = delete;

    void add(std::string_view bytes);
    // The digest of every byte added, as 64 hex digits; called once, after the last add().
    std::string finish_hex();

private:
    void hash_all();
    // Lets the hashing thread take the blocks still queued, then waits for it to end.
    void finish_thread();

    rules::Sha256 sha_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> full_, free_;
    bool finishing_ = false;
    std::thread thread_;
};

}  // namespace prep
