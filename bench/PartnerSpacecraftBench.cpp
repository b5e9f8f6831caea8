// The partner unit's alarm packet (APID 787) and the spacecraft packets (11, 12, 13, 28, 30) on a
// started headless console with every page in the model: packets per second and heap
// allocations per packet. The packets are the simulator's, built from the sample databases.

#include "bench/AllocationCounter.h"
#include "bench/BenchMission.h"
#include "tools/mocsim/HousekeepingModel.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

using namespace orv;
using Packet = std::array<std::uint8_t, 272>;

// 64 packets of the APIDs in turn as the simulator sends them. Argument 1: every byte after the
// header changes from one packet to the next as well (its lowest bit flips), the worst case:
// every field is shown, stored and coloured anew, and the alarm flags set and clear.
std::vector<Packet> simulatorPackets(std::initializer_list<int> apids, bool everyByteMoving) {
    sim::HousekeepingModel model(3);
    model.load(ORVALET_MISSION_DIR);
    std::vector<Packet> packets;
    sim::Frame frame{};
    std::uint64_t n = 1;
    while (packets.size() < 64)
        for (const int apid : apids) {
            model.build(frame, apid, 0xEA, n, 1'402'421'220 + std::int64_t(n / 10));
            n += 10; // ahead of the alarm cycle's window: the alarms are timed elsewhere
            Packet p{};
            std::copy(frame.begin() + sim::kPacketOffset, frame.end(), p.begin());
            if (everyByteMoving && packets.size() % 2)
                for (std::size_t i = 6; i < p.size(); ++i)
                    p[i] ^= 1u;
            packets.push_back(p);
        }
    return packets;
}

[[gnu::noinline]] void timedPartnerPacket(PartnerAlarmPage& page, const std::uint8_t* packet) {
    page.ProcessPartnerAlarmPacket(packet);
}
[[gnu::noinline]] void timedSpacecraftPacket(SpacecraftPage& page, const std::uint8_t* packet,
                                             int suffix) {
    page.ShowSpacecraftTelemetry(packet, suffix);
}

template <typename Decode>
void run(benchmark::State& state, const std::vector<Packet>& packets, Decode decode) {
    // Warm-up: every memo, field text and colour has been met once.
    for (int round = 0; round < 4; ++round)
        for (std::size_t i = 0; i < packets.size(); ++i)
            decode(packets[i].data(), i);
    const long long before = bench::allocationCount();
    std::size_t i = 0;
    for (auto _ : state) {
        decode(packets[i].data(), i);
        i = (i + 1) % packets.size();
    }
    state.counters["allocs_per_packet"] =
        benchmark::Counter(double(bench::allocationCount() - before) / double(state.iterations()));
    state.counters["packets_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PartnerAlarmPacket(benchmark::State& state) {
    bench::BenchConsole bench("partner");
    if (!bench.started()) return state.SkipWithError("start-up failed");
    Console& console = bench.console();
    console.config().graceCount = 0;
    const auto packets = simulatorPackets({787}, state.range(0) == 1);
    PartnerAlarmPage& page = console.partnerAlarms();
    run(state, packets, [&](const std::uint8_t* p, std::size_t) { timedPartnerPacket(page, p); });
}
// 0: the simulator's packets; 1: every byte moving as well.
BENCHMARK(BM_PartnerAlarmPacket)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SpacecraftPacket(benchmark::State& state) {
    bench::BenchConsole bench("spacecraft");
    if (!bench.started()) return state.SkipWithError("start-up failed");
    Console& console = bench.console();
    console.config().graceCount = 0;
    const auto packets = simulatorPackets({11, 12, 13, 28, 30}, state.range(0) == 1);
    SpacecraftPage& page = console.spacecraftPage();
    run(state, packets,
        [&](const std::uint8_t* p, std::size_t i) { timedSpacecraftPacket(page, p, int(i % 5)); });
}
BENCHMARK(BM_SpacecraftPacket)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
