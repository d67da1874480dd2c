// The cost of counting one pair into the frequency grid: the cell search and the count.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "frequency_grid.h"

namespace {

// A cloud like the benchmark's samples (X around 7, Y around 27), with values of two decimals.
std::vector<float> cloud(std::size_t pairs) {
    std::mt19937 rng(20261220);
    std::normal_distribution<float> x(7.0f, 2.0f), y(27.0f, 9.0f);
    std::vector<float> values;
    for (std::size_t k = 0; k < pairs; ++k) {
        values.push_back(static_cast<float>(static_cast<int>(x(rng) * 100)) / 100.0f);
        values.push_back(static_cast<float>(static_cast<int>(y(rng) * 100)) / 100.0f);
    }
    return values;
}

// Arguments: the number of classes n in each direction over X 0 to 14 and Y 0 to 54.
void CountPairs(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const std::vector<float> values = cloud(1 << 20);
    gridder::FrequencyGrid grid(14.0f / static_cast<float>(n), 54.0f / static_cast<float>(n), n, n);
    for (auto _ : state) {
        for (std::size_t k = 0; k < values.size(); k += 2) grid.count(values[k], values[k + 1]);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(grid.row(1).data());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size() / 2));
}
BENCHMARK(CountPairs)->Arg(14)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
