// ProcessUnitHousekeeping on a started headless console with every page in the model: packets
// per second, and the heap allocations per packet counted by replacing the global allocator.

#include "bench/BenchMission.h"
#include "bench/PacketTiming.h"
#include "tlm/DeclaredPoints.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <set>
#include <string>

namespace {

using namespace orv;

// Packets with every unit on, the status words nominal and the analog values moving a little
// around the middle of their ranges, as a quiet pass sends them.
std::vector<std::array<std::uint8_t, 272>> makePackets(Databases& db) {
    std::mt19937 random(7);
    std::vector<std::array<std::uint8_t, 272>> packets(64);
    auto offset = [&](std::string_view m) {
        db.LookupTlmPoint(m);
        return std::size_t(db.fieldView().byteOffset());
    };
    int seconds = 0;
    for (auto& p : packets) {
        p.fill(0);
        auto setW = [&](std::string_view m, unsigned v) {
            p[offset(m)] = std::uint8_t(v & 0xFF);
            p[offset(m) + 1] = std::uint8_t(v >> 8);
        };
        auto jitter = [&](unsigned v) { return v + unsigned(random() % 9) - 4; };
        p[offset("InterfaceEnables")] = 0xFF;
        p[offset("InterfaceActive")] = 0x1F;
        setW("ISWEASTEDDig", 0x4012);
        setW("ISTEUDig", 0x0012);
        p[offset("ISoftwareVersion")] = 20;
        setW("ITelemEnables", 0xFFFF);
        p[offset("ICodePageStatus")] = 0xE0;
        p[offset("ICmdSeqRunning")] = 32;
        setW("ISampleTime", unsigned(seconds = (seconds + 1) % 60));
        setW("ICommandCount", 40);
        for (auto m : {"ISTEUVCCA", "ISTEUVCC1", "ISWEASTEDVCCA", "ISWEASTEDVCC1"})
            setW(m, jitter(2705));
        for (auto m : {"ISTEU5VD", "ISTEU5VA", "ISWEASTED5VD", "ISWEASTE5VA", "ISWEANR5V"})
            setW(m, jitter(4098));
        for (auto m : {"ISTEU12V", "ISWEASTE12V"})
            setW(m, jitter(3279));
        for (auto m : {"ISTEUDACTemp", "ISWEAMCPTemp", "ISWEADACTemp"})
            setW(m, jitter(1620));
        for (auto m : {"ISTEUTemp", "ISTEDTemp"})
            setW(m, jitter(2200));
        setW("IMAGTemp", jitter(1200));
        setW("ISTEUCur", jitter(1380));
        setW("ISWEASTEDCur", jitter(1380));
        setW("PSSD_STATUS", 0x8A10);
        setW("PLVC_+5V", jitter(2048));
        setW("PLVC_+12V", jitter(2048));
        p[offset("PTAC0_TSP")] = std::uint8_t(jitter(100));
    }
    return packets;
}

// The same packets with every other point's lowest bit flipping from one packet to the next, so
// that every value row is decoded, shown and checked anew each time. The words that open the
// unit gates, the error report and the command counters keep their values.
void makeEveryRowMove(Databases& db, std::vector<std::array<std::uint8_t, 272>>& packets) {
    static const std::set<std::string> kSteady = {"InterfaceEnables",
                                                  "InterfaceActive",
                                                  "ISWEASTEDDig",
                                                  "ISTEUDig",
                                                  "ISoftwareVersion",
                                                  "ITelemEnables",
                                                  "ICodePageStatus",
                                                  "ICmdSeqRunning",
                                                  "PSSD_STATUS",
                                                  "ISampleTime",
                                                  "UTCs",
                                                  "UTCf",
                                                  "IErrorCode",
                                                  "IErrorCount",
                                                  "IErrorData",
                                                  "ICommandCount",
                                                  "ICommandLastID",
                                                  "ICommandLastSeq",
                                                  "PCommandCount",
                                                  "PCommandLastID",
                                                  "PCommandLastSeq",
                                                  "ISCStatus",
                                                  "IMagHKP"};
    const PagePoints points = declaredPagePoints();
    for (std::size_t k = 0; k < packets.size(); ++k)
        for (const auto& [name, width] : points.unitHousekeeping) {
            if (kSteady.count(name) || db.LookupTlmPoint(name) < 0) continue;
            const int o = db.fieldView().byteOffset();
            if (o >= 0 && o < 272 && k % 2) packets[k][std::size_t(o)] ^= 1u;
        }
}

// One timed packet: callgrind counts in here, leaving out the start-up and the warm-up
// (scripts/housekeeping-instructions).
[[gnu::noinline]] void timedPacket(ProcessingUnitPages& pages, const std::uint8_t* packet) {
    pages.ProcessUnitHousekeeping(packet);
}

void BM_ProcessUnitHousekeeping(benchmark::State& state) {
    bench::BenchConsole bench("hk");
    if (!bench.started()) {
        state.SkipWithError("start-up failed");
        return;
    }
    Console& console = bench.console();
    console.config().graceCount = 0;
    console.recording().switchSpacecraft(Spacecraft::A);
    auto packets = makePackets(console.databases());
    // Argument 1: every value row changes with every packet.
    if (state.range(0) == 1) makeEveryRowMove(console.databases(), packets);
    ProcessingUnitPages& pages = console.housekeeping();
    // Warm-up: every memo, field text and colour has been met once.
    for (int round = 0; round < 4; ++round)
        for (const auto& p : packets)
            pages.ProcessUnitHousekeeping(p.data());

    bench::timePackets(state, packets.size(),
                       [&](std::size_t i) { timedPacket(pages, packets[i].data()); });
}
// 0: a quiet pass, most points steady and the analog ones moving a little; 1: every row moving.
BENCHMARK(BM_ProcessUnitHousekeeping)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
