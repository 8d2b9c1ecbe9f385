// Whole analyses on the largest bridge the grid holds and on a small everyday
// case, on both arithmetic paths.
#include <benchmark/benchmark.h>

#include "analysis/engine.h"
#include "analysis/test_bridges.h"

namespace {

using analysis::testing::makeBridge;

void runCase(benchmark::State& state, const bridge::BridgeData& input, int16_t coprocessorType) {
    analysis::SpanResults spans;
    analysis::Envelopes env;
    analysis::GridState grid;
    analysis::ProgressObserver observer;
    for (auto _ : state) {
        bridge::BridgeData bridge = input;
        const auto outcome = analysis::analyze(bridge, coprocessorType, spans, env, grid, observer);
        benchmark::DoNotOptimize(outcome);
        benchmark::ClobberMemory();
        analysis::resetResults(bridge.spanCount, grid, spans, env);
    }
}

bridge::BridgeData largestBridge() {
    std::vector<float> spans(9, 63.5f);
    spans.push_back(62.0f);  // 633.5 ft, N = 1267
    return makeBridge(spans, analysis::testing::l90Vehicle(), 1.2f);
}

void BM_LargestBridge(benchmark::State& state, int16_t coprocessorType) {
    runCase(state, largestBridge(), coprocessorType);
}

void BM_TwoSpanHS20(benchmark::State& state, int16_t coprocessorType) {
    runCase(state, makeBridge({40, 60}, analysis::testing::kHS20, 0.8f), coprocessorType);
}

BENCHMARK_CAPTURE(BM_LargestBridge, float, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargestBridge, extended, 387)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TwoSpanHS20, float, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TwoSpanHS20, extended, 387)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
