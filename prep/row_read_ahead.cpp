// Rows split and their chosen cells copied on a reading thread, handed over in a few recycled batches.
#include "row_read_ahead.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <system_error>

namespace prep {

RowReadAhead::RowReadAhead(TableReader& reader, const std::vector<std::size_t>& cells, std::size_t needed)
    : reader_(reader), cells_(cells), needed_(needed) {
    for (std::size_t k = 0; k < batches; ++k) free_.push_back(std::make_unique<RowBatch>());
    try {
        thread_ = std::thread([this] { read_all(); });
    } catch (const std::system_error&) {
        // No thread to be had (a limit on processes): the rows are read when they are asked for.
        thread_ = std::thread();
    }
}

RowReadAhead::~RowReadAhead() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

namespace {

// A cell's bytes copied without a call: a table's cells are mostly a few bytes, which a call of
// memcpy (or a string's append) costs several times over. Reads and writes only the n bytes.
void copy_cell(char* to, const char* from, std::size_t n) {
    if (n >= 8 && n <= 16) {
        std::uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 4, &tail, 4);
    } else if (n < 4) {
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    } else {
        std::memcpy(to, from, n);
    }
}

}  // namespace

void RowReadAhead::fill(RowBatch& batch) {
    // The batch's bytes keep their size from batch to batch (only the first `used` of them are
    // its cells), so that they are not set again for every row.
    std::size_t used = 0;
    batch.rows.clear();
    try {
        bool more = true;
        while (batch.rows.size() < batch_rows && used < batch_bytes && (more = reader_.next(row_))) {
            ReadRow& r = batch.rows.emplace_back();
            r.line = row_.line;
            r.fields = row_.fields.size();
            if (r.fields < needed_) continue;
            std::size_t row_bytes = 0;
            for (const std::size_t k : cells_) row_bytes += row_.fields[k].size();
            if (batch.bytes.size() < used + row_bytes) {
                // Doubled, as an append would, but never past twice the batch's bound unless one
                // row needs it: a batch holds at most batch_bytes and one more row.
                batch.bytes.resize(std::max(used + row_bytes, std::min(2 * batch.bytes.size(), 2 * batch_bytes)));
            }
            for (std::size_t k = 0; k < cells_.size(); ++k) {
                const std::string_view cell = row_.fields[cells_[k]];
                r.at[k] = static_cast<std::uint32_t>(used);
                r.size[k] = static_cast<std::uint32_t>(cell.size());
                copy_cell(batch.bytes.data() + used, cell.data(), cell.size());
                used += cell.size();
            }
        }
        batch.last = !more;
        if (!more) batch.error = reader_.error();
    } catch (const std::bad_alloc&) {
        batch.last = true;
        batch.failure = std::current_exception();
    }
}

void RowReadAhead::read_all() {
    for (;;) {
        std::unique_ptr<RowBatch> batch;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || !free_.empty(); });
            if (stopping_) return;
            batch = std::move(free_.front());
            free_.pop_front();
        }
        fill(*batch);
        const bool last = batch->last;
        {
            const std::lock_guard lock(mutex_);
            full_.push_back(std::move(batch));
        }
        changed_.notify_all();
        if (last) return;
    }
}

const RowBatch& RowReadAhead::next() {
    if (!thread_.joinable()) {
        if (!taken_) taken_ = std::move(free_.front());
        fill(*taken_);
        if (taken_->failure) std::rethrow_exception(taken_->failure);
        return *taken_;
    }
    std::unique_lock lock(mutex_);
    if (taken_) free_.push_back(std::move(taken_));
    changed_.notify_all();
    changed_.wait(lock, [&] { return !full_.empty(); });
    taken_ = std::move(full_.front());
    full_.pop_front();
    if (taken_->failure) std::rethrow_exception(taken_->failure);
    return *taken_;
}

}  // namespace prep
