// ProcessUnitHousekeeping on a started headless console with every page in the model: packets
// per second, and the heap allocations per packet counted by replacing the global allocator.

#include "console/Console.h"
#include "rt/Clock.h"
#include "rt/Dialogs.h"
#include "tlm/DeclaredPoints.h"
#include "ui/EmbeddedResources.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <set>
#include <string>

namespace {

std::atomic<long long> g_allocations{0};

} // namespace

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace orv;

// A mission directory like the sample one, in a temporary folder.
std::filesystem::path makeMission() {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("orvalet-hk-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "cfg");
    fs::create_directories(dir / "log");
    fs::copy(std::string(ORVALET_MISSION_DIR) + "/database", dir / "database",
             fs::copy_options::recursive);
    // The sample's configuration with its ports 0, so that nothing of a demo running beside the
    // benchmark is ever reached.
    std::ifstream sample(std::string(ORVALET_MISSION_DIR) + "/cfg/orvalet.cfg");
    std::ofstream cfg(dir / "cfg/orvalet.cfg");
    int line = 0;
    for (std::string l; std::getline(sample, l);) {
        ++line;
        cfg << (line == 2 || line == 3 || line == 7 || line == 10 ? "port = 0" : l) << "\n";
    }
    std::ofstream quick(dir / "cfg/cmd1.cfg");
    for (int i = 1; i <= 16; ++i)
        quick << "rem quick " << i << "\n";
    return dir;
}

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
    const std::filesystem::path dir = makeMission();
    SilentDialogs dialogs;
    ManualClock clock;
    EmbeddedResourceSource resources;
    Console console(ConsoleEnvironment{dialogs, clock, resources, dir.string(), true, 0});
    if (console.start()) {
        state.SkipWithError("start-up failed");
        return;
    }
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

    const long long before = g_allocations.load();
    std::size_t i = 0;
    for (auto _ : state) {
        timedPacket(pages, packets[i].data());
        i = (i + 1) % packets.size();
    }
    const long long allocations = g_allocations.load() - before;
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_packet"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
    state.counters["packets_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    std::filesystem::remove_all(dir);
}
// 0: a quiet pass, most points steady and the analog ones moving a little; 1: every row moving.
BENCHMARK(BM_ProcessUnitHousekeeping)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
