#pragma once
// Heap allocations counted by replacing the global allocator: a benchmark reads the count before
// and after its timed loop to show what the path allocates per packet.

namespace orv::bench {

long long allocationCount();

} // namespace orv::bench
