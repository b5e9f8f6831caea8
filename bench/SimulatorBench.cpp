// The simulator's packet building: one frame of each APID of the simulator's mix built from the
// sample databases, as orvalet-mocsim builds them, with the allocations per packet.

#include "bench/AllocationCounter.h"
#include "tools/mocsim/HousekeepingModel.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using namespace orv;

// One timed packet: callgrind counts in here, leaving out loading and warm-up.
[[gnu::noinline]] void timedBuild(sim::HousekeepingModel& model, sim::Frame& frame, int apid,
                                  std::uint64_t n) {
    model.build(frame, apid, 0xEA, n, 1'000'000 + std::int64_t(n / 5));
}

void BM_BuildPacket(benchmark::State& state) {
    const int apid = int(state.range(0));
    sim::HousekeepingModel model(1);
    if (!model.load(ORVALET_MISSION_DIR)) {
        state.SkipWithError("no mission databases");
        return;
    }
    sim::Frame frame{};
    std::uint64_t n = 1;
    for (; n < 1000; ++n)
        timedBuild(model, frame, apid, n);
    const long long before = bench::allocationCount();
    for (auto _ : state) {
        timedBuild(model, frame, apid, n++);
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["allocs_per_packet"] =
        benchmark::Counter(double(bench::allocationCount() - before) / double(state.iterations()));
    state.counters["packets_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BuildPacket)
    ->ArgName("apid")
    ->Arg(512)
    ->Arg(577)
    ->Arg(787)
    ->Arg(513)
    ->Arg(514)
    ->Arg(576)
    ->Arg(11)
    ->Arg(12)
    ->Arg(13)
    ->Arg(28)
    ->Arg(30)
    ->Unit(benchmark::kMicrosecond);

} // namespace
