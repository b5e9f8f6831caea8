// The script runner on a started headless console: keyword lines per second and heap
// allocations per line once warm; the time to queue a 100 000-line script and ten nested
// levels of 10 000 lines; and the cost of one tick of a pending `wait until`.

#include "bench/AllocationCounter.h"
#include "bench/BenchMission.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace orv;

const char* const kKeywordLines[] = {"rem a remark", "let a = 5",
                                     "if (isteutemp > 1000) /IDPUClearErrors", "free a"};

// range(0): 1 with the event list shown (each line adds one), 0 with `echo off`.
void BM_RunnerKeywordLines(benchmark::State& state) {
    bench::BenchConsole bench("runner");
    if (!bench.started()) {
        state.SkipWithError("start-up failed");
        return;
    }
    Console& console = bench.console();
    if (state.range(0) == 0) console.executeCommandLine("echo off");
    ScriptRunner& runner = console.scripts();
    constexpr int kBatch = 20000;
    std::vector<std::string> batch;
    long long allocations = 0, lines = 0;
    bool warm = false;
    for (auto _ : state) {
        state.PauseTiming();
        batch.clear();
        for (int i = 0; i < kBatch; ++i)
            batch.emplace_back(kKeywordLines[i % 4]);
        runner.queue().insertAtHead(batch);
        state.ResumeTiming();
        long long before = bench::allocationCount();
        runner.ResumeScript();
        if (warm) {
            allocations += bench::allocationCount() - before;
            lines += kBatch;
        }
        warm = true;
        if (!runner.queue().empty()) state.SkipWithError("the runner stopped early");
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["allocs/line"] = lines ? double(allocations) / double(lines) : 0;
}
BENCHMARK(BM_RunnerKeywordLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A 100 000-line script typed in with `start`, onto a queue that already holds 10 000 lines.
void BM_StartLongScript(benchmark::State& state) {
    bench::BenchConsole bench("longscript");
    if (!bench.started()) {
        state.SkipWithError("start-up failed");
        return;
    }
    Console& console = bench.console();
    std::filesystem::create_directories(bench.missionDir() / "cmd");
    std::ofstream out(bench.missionDir() / "cmd/long.cmd");
    for (int i = 0; i < 100000; ++i)
        out << "rem line " << i << "\n";
    out.close();
    std::vector<std::string> behind(10000, "rem behind");
    for (auto _ : state) {
        state.PauseTiming();
        console.scripts().endAll();
        std::vector<std::string> copy = behind;
        console.scripts().queue().insertAtHead(copy);
        state.ResumeTiming();
        console.executeCommandLine("start long");
        if (console.scripts().queue().size() != 110000) state.SkipWithError("not queued");
    }
}
BENCHMARK(BM_StartLongScript)->Unit(benchmark::kMillisecond);

// Ten scripts, each starting the next as its first line: 100 000 lines queued at ten levels.
void BM_StartTenNestedLevels(benchmark::State& state) {
    bench::BenchConsole bench("nested");
    if (!bench.started()) {
        state.SkipWithError("start-up failed");
        return;
    }
    Console& console = bench.console();
    std::filesystem::create_directories(bench.missionDir() / "cmd");
    for (int level = 1; level <= 10; ++level) {
        std::ofstream out(bench.missionDir() / ("cmd/level" + std::to_string(level) + ".cmd"));
        out << (level < 10 ? "start level" + std::to_string(level + 1) : std::string("wait"))
            << "\n";
        for (int i = 1; i < 10000; ++i)
            out << "rem level " << level << " line " << i << "\n";
    }
    for (auto _ : state) {
        state.PauseTiming();
        console.scripts().endAll();
        state.ResumeTiming();
        console.executeCommandLine("start level1");
        console.scripts().ResumeScript(); // runs the nine start lines, then level 10's wait
        if (console.scripts().levels().current() != 10) state.SkipWithError("not nested");
    }
}
BENCHMARK(BM_StartTenNestedLevels)->Unit(benchmark::kMillisecond);

// One tick's work for a pending `wait until` whose condition does not hold.
void BM_PendingWaitUntilTick(benchmark::State& state) {
    bench::BenchConsole bench("waituntil");
    if (!bench.started()) {
        state.SkipWithError("start-up failed");
        return;
    }
    Console& console = bench.console();
    console.executeCommandLine("wait until interfaceactive & 2 == 4");
    if (!console.scripts().conditionWaiting()) state.SkipWithError("no condition wait");
    long long before = bench::allocationCount();
    for (auto _ : state)
        console.conditions().TickCondition();
    state.counters["allocs/tick"] =
        double(bench::allocationCount() - before) / double(state.iterations());
}
BENCHMARK(BM_PendingWaitUntilTick);

} // namespace
