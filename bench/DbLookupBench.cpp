// The lookups of one processing-unit housekeeping packet (APID 512): every point of the page is
// looked up and its offset read, as the page does per packet. The memoised path is compared with
// a plain linear scan of the same first-match rule over the same rows.

#include "db/DatabaseFiles.h"
#include "db/Databases.h"
#include "tlm/DeclaredPoints.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

orv::Databases& sampleDatabases() {
    static orv::Databases db = [] {
        orv::Databases d;
        const auto dir = std::filesystem::path(ORVALET_MISSION_DIR) / "database";
        if (auto text = orv::readWholeFile(dir / orv::dbfiles::Telemetry))
            d.setTelemetryDatabase(*text);
        return d;
    }();
    return db;
}

std::vector<std::string> unitHousekeepingNames() {
    std::vector<std::string> names;
    for (const orv::PagePoint& p : orv::declaredPagePoints().unitHousekeeping)
        names.push_back(p.name);
    return names;
}

void MemoisedPacketLookups(benchmark::State& state) {
    orv::Databases& db = sampleDatabases();
    const std::vector<std::string> names = unitHousekeepingNames();
    for (auto _ : state) {
        long sum = 0;
        for (const std::string& n : names)
            if (db.LookupTlmPoint(n) >= 0) sum += db.fieldView().byteOffset();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["lookups/packet"] = double(names.size());
    state.SetItemsProcessed(state.iterations() * std::int64_t(names.size()));
}
BENCHMARK(MemoisedPacketLookups);

void LinearScanPacketLookups(benchmark::State& state) {
    orv::Databases& db = sampleDatabases();
    const orv::PointTable& rows = db.telemetryRows();
    const std::vector<std::string> names = unitHousekeepingNames();
    for (auto _ : state) {
        long sum = 0;
        for (const std::string& n : names)
            if (const orv::PointHit h = rows.scan(n)) sum += rows.view(h.row).byteOffset();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["lookups/packet"] = double(names.size());
    state.SetItemsProcessed(state.iterations() * std::int64_t(names.size()));
}
BENCHMARK(LinearScanPacketLookups);

} // namespace
