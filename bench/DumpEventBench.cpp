// Table dumps (APID 513), event packets (514) and message packets (576) on a started headless
// console with every page in the model: packets per second and heap allocations per packet.

#include "bench/BenchMission.h"
#include "bench/PacketTiming.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using namespace orv;
using Packet = std::array<std::uint8_t, 272>;

Packet header(int table, std::uint32_t seconds) {
    Packet p{};
    for (int s = 0; s < 4; ++s)
        p[std::size_t(6 + s)] = std::uint8_t(seconds >> (24 - 8 * s));
    p[10] = 128;
    p[11] = std::uint8_t(table);
    return p;
}

// 0: parameter tables, a dump of table 1 filling the whole chain, the same each time;
// 1: the same with every byte changing; 2: memory listings of table 16 (four packets a turn);
// 3: stored sequences, two full 128-byte sequences of one-byte commands per packet.
std::vector<Packet> dumpPackets(int kind) {
    std::vector<Packet> packets;
    for (int k = 0; k < 16; ++k) {
        const std::uint32_t t = 1401989258u + std::uint32_t(k);
        Packet p = header(kind == 2 ? 16 : kind == 3 ? 32 + 2 * (k % 15) : 1, t);
        for (int i = 12; i < 271; ++i)
            p[std::size_t(i)] = kind == 0 ? std::uint8_t(i) : std::uint8_t(i * 7 + k * 13);
        if (kind == 3) {
            // MAGPowerOn, SWEAPowerOff, STEUPowerOn, ... : APID code, one data byte, fill.
            const std::uint8_t codes[] = {0x05, 0x10, 0x20, 0x50};
            for (int s = 0; s < 2; ++s)
                for (int r = 0; r < 31; ++r) {
                    std::uint8_t* rec = p.data() + 15 + 128 * s + 4 * r;
                    rec[0] = codes[(r + k) % 4];
                    rec[1] = 1;
                    rec[2] = std::uint8_t(1 + (r + s) % 2);
                    rec[3] = 0;
                }
        }
        packets.push_back(p);
    }
    return packets;
}

// 0: one sequence record per packet; 1: 26 records of every type and the overrun flag.
std::vector<Packet> eventPackets(int kind) {
    std::vector<Packet> packets;
    for (int k = 0; k < 16; ++k) {
        Packet p{};
        const int records = kind == 0 ? 1 : 26;
        for (int r = 0; r < records; ++r) {
            std::uint8_t* rec = p.data() + 14 + 8 * r;
            rec[0] = std::uint8_t(1 + (r + k) % 4);
            rec[1] = std::uint8_t(r);
            rec[2] = std::uint8_t((r * 37 + k) % 41);
            rec[3] = std::uint8_t(k);
            const std::uint32_t t = 1401989258u + std::uint32_t(k * 26 + r);
            for (int s = 0; s < 4; ++s)
                rec[4 + s] = std::uint8_t(t >> (24 - 8 * s));
        }
        if (kind == 1) p[270] = 1;
        packets.push_back(p);
    }
    return packets;
}

std::vector<Packet> messagePackets() {
    std::vector<Packet> packets;
    for (int k = 0; k < 16; ++k) {
        Packet p = header(0, 1401989258u + std::uint32_t(k));
        std::memcpy(p.data() + 11, "TABLE 3 LOADED: 4 BYTES AT OFFSET 2, CHECKSUM UPDATED", 53);
        packets.push_back(p);
    }
    return packets;
}

// One timed packet: callgrind counts in here, leaving out the start-up and the warm-up.
[[gnu::noinline]] void timedPacket(Console& c, int apid, const std::uint8_t* packet) {
    if (apid == 513) c.tableDumps().ShowTableDump(packet);
    if (apid == 514) c.eventPackets().ShowEventPacket(packet);
    if (apid == 576) c.eventPackets().ShowMessagePacket(packet);
}

void run(benchmark::State& state, int apid, const std::vector<Packet>& packets, Console& console) {
    // Warm-up: the boxes have reached the length their trimming keeps them at.
    for (int round = 0; round < 80; ++round)
        for (const auto& p : packets)
            timedPacket(console, apid, p.data());
    bench::timePackets(state, packets.size(),
                       [&](std::size_t i) { timedPacket(console, apid, packets[i].data()); });
}

void BM_TableDump(benchmark::State& state) {
    bench::BenchConsole bench("dumps");
    if (!bench.started()) return state.SkipWithError("start-up failed");
    run(state, 513, dumpPackets(int(state.range(0))), bench.console());
}
BENCHMARK(BM_TableDump)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

void BM_EventPacket(benchmark::State& state) {
    bench::BenchConsole bench("events");
    if (!bench.started()) return state.SkipWithError("start-up failed");
    run(state, 514, eventPackets(int(state.range(0))), bench.console());
}
BENCHMARK(BM_EventPacket)->Arg(0)->Arg(1);

void BM_MessagePacket(benchmark::State& state) {
    bench::BenchConsole bench("messages");
    if (!bench.started()) return state.SkipWithError("start-up failed");
    run(state, 576, messagePackets(), bench.console());
}
BENCHMARK(BM_MessagePacket);

} // namespace
