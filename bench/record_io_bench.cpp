// Throughput of list-directed input of X,Y pairs and of the grid and point record writers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "recordio/recordio.h"

namespace {

// A fresh folder for the files of one benchmark, removed at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/recordio-bench-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~ScratchFolder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The fixed seed gives the same text on every call, so runs compare like with like. The stream is
// flushed and closed as the function returns, before the caller opens the file by its name.
std::string sample_file(const ScratchFolder& folder, int pairs) {
    const std::string name = folder.file("sample.txt");
    std::ofstream out(name);
    std::mt19937 rng(7);
    std::normal_distribution<float> x(7.0f, 2.0f), y(27.0f, 8.0f);
    char line[64];
    for (int i = 0; i < pairs; ++i) {
        std::snprintf(line, sizeof line, "%.2f %.2f\n", static_cast<double>(x(rng)), static_cast<double>(y(rng)));
        out << line;
    }
    return name;
}

void ListReadPairs(benchmark::State& state) {
    ScratchFolder folder;
    const int pairs = 200000;
    const std::string name = sample_file(folder, pairs);
    std::int64_t bytes = 0;
    // Open and close are timed with the reads; the sample is written before the loop and is not.
    // Closing unit 15 each time lets the next iteration open it again and read from the first
    // pair.
    for (auto _ : state) {
        recordio::open(15, name, recordio::Status::old_file);
        float x = 0, y = 0;
        double sum = 0;
        while (recordio::read_or_end(15, recordio::list_io, x, y)) sum += x + y;
        benchmark::DoNotOptimize(sum);
        recordio::close(15);
        // A flat 12 bytes a pair, 2,400,000 an iteration, not the file's measured length; the item
        // rate does not depend on it.
        bytes += static_cast<std::int64_t>(pairs) * 12;
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations() * pairs);
}
BENCHMARK(ListReadPairs)->Unit(benchmark::kMillisecond);

void ListWriteGridRows(benchmark::State& state) {
    ScratchFolder folder;
    std::vector<std::int32_t> row(14);
    // Gives 0, 37, 74, 111 up to 481, so the row mixes counts of one, two and three digits.
    for (int i = 0; i < 14; ++i) row[static_cast<std::size_t>(i)] = i * 37 % 500;
    const recordio::FixedField<1> tab(",");
    int file = 0;
    for (auto _ : state) {
        // The file is opened as new, so each iteration takes the next number for its name. The
        // numbers can restart at 0 on every call because each call has its own folder.
        recordio::open(16, folder.file("grid" + std::to_string(file++)), recordio::Status::new_file);
        for (int j = 0; j < 27 * 100; ++j) recordio::write(16, recordio::list_io, recordio::joined(std::span<const std::int32_t>(row), tab));
        recordio::close(16);
    }
    // An item here is a whole row of 14 counts; in the large grids below it is a single count.
    state.SetItemsProcessed(state.iterations() * 27 * 100);
}
BENCHMARK(ListWriteGridRows)->Unit(benchmark::kMillisecond);

// A large grid's rows as the gridder writes them: 5000 rows of 5000 counts, one joined item a
// row. "Mixed": 4 % of the counts are small and not zero, spread over the row, so that most
// lines hold a few of them among zeros; "zeros": every count is 0, every line but a row's
// first a copy.
void write_large_grid(benchmark::State& state, const std::vector<std::int32_t>& counts, std::size_t columns) {
    ScratchFolder folder;
    const recordio::FixedField<1> tab(",");
    const std::size_t rows = counts.size() / columns;
    int file = 0;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const std::string name = folder.file("large" + std::to_string(file++));
        recordio::open(16, name, recordio::Status::new_file);
        for (std::size_t j = 0; j < rows; ++j) {
            recordio::write(16, recordio::list_io,
                            recordio::joined(std::span<const std::int32_t>(counts.data() + j * columns, columns), tab));
        }
        recordio::close(16);
        // Opened at its end, the file gives its size through tellg. This must follow the close,
        // when the whole text has been handed over.
        std::ifstream written(name, std::ios::binary | std::ios::ate);
        bytes += static_cast<std::int64_t>(written.tellg());
        // Keeps one large file at a time in the folder instead of one for each iteration.
        std::remove(name.c_str());
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(counts.size()));
}

void ListWriteLargeGridMixed(benchmark::State& state) {
    std::vector<std::int32_t> counts(5000u * 5000u, 0);
    std::mt19937 rng(11);
    // Both bounds are inclusive, hence the size less 1.
    std::uniform_int_distribution<std::size_t> cell(0, counts.size() - 1);
    std::uniform_int_distribution<std::int32_t> count(1, 30);
    // 25,000,000 / 25 makes 1,000,000 draws. A cell drawn twice keeps its last count, so 4 % is
    // the upper limit of the cells that are not zero.
    for (std::size_t n = 0; n < counts.size() / 25; ++n) counts[cell(rng)] = count(rng);
    write_large_grid(state, counts, 5000);
}
BENCHMARK(ListWriteLargeGridMixed)->Unit(benchmark::kMillisecond);

void ListWriteLargeGridZeros(benchmark::State& state) {
    write_large_grid(state, std::vector<std::int32_t>(5000u * 5000u, 0), 5000);
}
BENCHMARK(ListWriteLargeGridZeros)->Unit(benchmark::kMillisecond);

void FormattedWritePointRecords(benchmark::State& state) {
    ScratchFolder folder;
    // Built once and outside the loop, so the timing covers its use and not its construction.
    static const recordio::Format format("(F6.4,A1,F6.4,A1,F7.3,A1,F6.2)");
    const recordio::FixedField<1> tab(",");
    int file = 0;
    for (auto _ : state) {
        recordio::open(16, folder.file("points" + std::to_string(file++)), recordio::Status::new_file);
        for (int n = 0; n < 378 * 100; ++n) {
            // v runs from 0 to 377/378, so the largest values, 1.0000 and 99.74, still fit their
            // six columns.
            const float v = static_cast<float>(n % 378) / 378.0f;
            recordio::write(16, format, v, tab, 1.0f - v, tab, -0.5f, tab, v * 100.0f);
        }
        recordio::close(16);
    }
    state.SetItemsProcessed(state.iterations() * 378 * 100);
}
BENCHMARK(FormattedWritePointRecords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
