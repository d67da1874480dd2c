// Blocks copied into a few recycled buffers and hashed in order on a thread of their own.
#include "block_digest.h"

#include <system_error>
#include <utility>

namespace prep {

// Passes blocks from the caller to one hashing thread through two queues: add() moves a buffer
// from free_ to full_, and hash_all() hashes it and moves it back. The constructor provides four
// empty buffers, so a fifth block waits until one has been hashed. The mutex guards the queues and
// finishing_, not sha_.
BlockDigest::BlockDigest() : free_(buffers) {
    try {
        thread_ = std::thread([this] { hash_all(); });
    } catch (const std::system_error&) {
        thread_ = std::thread();  // hashed at once in add()
    }
}

BlockDigest::~BlockDigest() { finish_thread(); }

void BlockDigest::finish_thread() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void BlockDigest::add(std::string_view bytes) {
    if (!thread_.joinable()) {
        sha_.add(bytes);
        return;
    }
    std::string buffer;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !free_.empty(); });
        buffer = std::move(free_.front());
        free_.pop_front();
    }
    buffer.assign(bytes);
    {
        const std::lock_guard lock(mutex_);
        full_.push_back(std::move(buffer));
    }
    changed_.notify_all();
}

void BlockDigest::hash_all() {
    for (;;) {
        std::string buffer;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return finishing_ || !full_.empty(); });
            if (full_.empty()) return;  // finishing, and every block hashed
            buffer = std::move(full_.front());
            full_.pop_front();
        }
        // Hashed outside the lock so that add() can queue meanwhile; this thread alone touches
        // sha_ until it is joined.
        sha_.add(buffer);
        {
            const std::lock_guard lock(mutex_);
            free_.push_back(std::move(buffer));
        }
        changed_.notify_all();
    }
}

std::string BlockDigest::finish_hex() {
    // The join must come first: after it the queued blocks are in sha_ and no other thread uses
    // it.
    finish_thread();
    return sha_.finish_hex();
}

}  // namespace prep
