// ShowSepHousekeeping on a started headless console with every SEP page in the model: packets
// per second and heap allocations per packet, for the simulator's own packets (a quiet stream)
// and for the same packets with every point and every leakage value changing on each packet.

#include "bench/BenchMission.h"
#include "bench/PacketTiming.h"
#include "tlm/SepRows.h"
#include "tools/mocsim/SepModel.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

using namespace orv;
using Packet = std::array<std::uint8_t, 272>;

// The simulator's packets, before its first excursion: every point inside its limits.
std::vector<Packet> simulatorPackets(const Databases& db) {
    sim::SepModel model(db, 7);
    std::vector<Packet> packets(48);
    std::int64_t seconds = 1'400'000'000;
    for (Packet& p : packets) {
        p.fill(0);
        model.fill(p.data(), {577, 0, seconds++, 0xEA});
    }
    return packets;
}

// Every other packet with the lowest bit of each byte of its points flipped, the status bytes
// excepted (their alarms would be logged on every packet): every row, every leakage value and
// every flag is decoded, shown and checked anew each time.
void makeEveryRowMove(Databases& db, std::vector<Packet>& packets) {
    for (const PageRow& r : sepRows()) {
        if (r.kind == RowKind::Procedure &&
            (SepProcedure(r.procedure) == SepProcedure::SeptNsStatus ||
             SepProcedure(r.procedure) == SepProcedure::SeptEStatus))
            continue;
        if (r.mnemonic == "UTCs" || db.LookupSepPoint(r.mnemonic) < 0) continue;
        const int o = db.fieldView().byteOffset();
        const int bytes = sepPointWidth(r);
        for (std::size_t k = 1; k < packets.size(); k += 2)
            for (int b = 0; b < bytes && o + b < 271; ++b)
                packets[k][std::size_t(o + b)] ^= 1u;
    }
}

[[gnu::noinline]] void timedPacket(SepPages& pages, const std::uint8_t* packet) {
    pages.ShowSepHousekeeping(packet);
}

void BM_ShowSepHousekeeping(benchmark::State& state) {
    bench::BenchConsole bench("sep");
    if (!bench.started()) {
        state.SkipWithError("start-up failed");
        return;
    }
    Console& console = bench.console();
    console.config().graceCount = 0;
    console.recording().switchSpacecraft(Spacecraft::A);
    // The processing unit reports the SEP interface active: every SEP check runs.
    Databases& db = console.databases();
    Packet unit{};
    if (db.LookupTlmPoint("InterfaceActive") >= 0)
        unit[std::size_t(db.fieldView().byteOffset())] = 0x1F;
    console.housekeeping().ProcessUnitHousekeeping(unit.data());
    auto packets = simulatorPackets(db);
    if (state.range(0) == 1) makeEveryRowMove(db, packets);
    SepPages& pages = console.sep();
    for (int round = 0; round < 4; ++round)
        for (const Packet& p : packets)
            pages.ShowSepHousekeeping(p.data());

    bench::timePackets(state, packets.size(),
                       [&](std::size_t i) { timedPacket(pages, packets[i].data()); });
}
// 0: the simulator's quiet stream; 1: every row moving on every packet.
BENCHMARK(BM_ShowSepHousekeeping)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
