#pragma once
// The timed loop of the page benchmarks: one packet per iteration, in turn from a set, then the
// packets per second and the heap allocations per packet as the benchmark's counters.

#include "bench/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstddef>

namespace orv::bench {

// `packet(i)` handles packet i of `count`.
template <typename Packet>
void timePackets(benchmark::State& state, std::size_t count, Packet packet) {
    const long long before = allocationCount();
    std::size_t i = 0;
    for (auto _ : state) {
        packet(i);
        i = (i + 1) % count;
    }
    const long long allocations = allocationCount() - before;
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_packet"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
    state.counters["packets_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace orv::bench
