// The table's rows read ahead on a thread of their own, in batches, while the survey takes the rows before them.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "table_reader.h"

namespace prep {

// The chosen cells of one row, copied out of the reader's block: the reading of the next block
// and the splitting of its lines go on while the survey converts and counts these.
struct ReadRow {
    static constexpr std::size_t most_cells = 4;  // sample, X, Y and the age
    std::int64_t line = 0;
    std::size_t fields = 0;  // the row's number of fields; the cells are kept only when enough
    std::array<std::uint32_t, most_cells> at{}, size{};
};

struct RowBatch {
    std::string bytes;  // the rows' cells, one after another (and room after them)
    std::vector<ReadRow> rows;
    bool last = false;    // no batch follows; error says whether the table was read to its end
    std::string error;
    std::exception_ptr failure;  // out of memory on the reading thread, rethrown by the survey
    std::string_view cell(const ReadRow& row, std::size_t k) const { return {bytes.data() + row.at[k], row.size[k]}; }
};

// Reads the rows after the header. cells: the positions of the cells to keep (at most four);
// needed: the fields a row must have for them to be kept. A few batches are in flight at once,
// each of at most batch_rows rows and about batch_bytes of cells (twice that for one long row),
// so memory stays bounded; the thread is stopped and joined when this ends. Where no thread can
// be started, the rows are read on the caller's thread as they are asked for.
class RowReadAhead {
public:
    static constexpr std::size_t batch_rows = 4096;
    static constexpr std::size_t batch_bytes = std::size_t{1} << 20;  // a row is at most as long
    static constexpr std::size_t batches = 4;

    RowReadAhead(TableReader& reader, const std::vector<std::size_t>& cells, std::size_t needed);
    ~RowReadAhead();
    RowReadAhead(const RowReadAhead&) = delete;
    RowReadAhead& operator=(const RowReadAhead&) = delete;

    // The next batch in the table's order; the one handed out before goes back to be filled.
    const RowBatch& next();

private:
    // The next rows into the batch, on whichever thread reads.
    void fill(RowBatch& batch);
    void read_all();

    TableReader& reader_;
    std::vector<std::size_t> cells_;
    std::size_t needed_;
    RowView row_;  // used by the reading thread only
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<RowBatch>> free_, full_;
    std::unique_ptr<RowBatch> taken_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace prep
