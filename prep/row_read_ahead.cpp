// Rows split and their chosen cells copied on a reading thread, handed over in a few recycled batches.
#include "row_read_ahead.h"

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

void RowReadAhead::fill(RowBatch& batch) {
    batch.bytes.clear();
    batch.rows.clear();
    try {
        bool more = true;
        while (batch.rows.size() < batch_rows && batch.bytes.size() < batch_bytes && (more = reader_.next(row_))) {
            ReadRow& r = batch.rows.emplace_back();
            r.line = row_.line;
            r.fields = row_.fields.size();
            if (r.fields < needed_) continue;
            for (std::size_t k = 0; k < cells_.size(); ++k) {
                const std::string_view cell = row_.fields[cells_[k]];
                r.at[k] = static_cast<std::uint32_t>(batch.bytes.size());
                r.size[k] = static_cast<std::uint32_t>(cell.size());
                batch.bytes.append(cell);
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
