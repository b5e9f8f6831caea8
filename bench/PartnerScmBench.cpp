// Partner SCMs: collecting the largest SCM from 64-byte reads, and vetting, preparing and
// forwarding an SCM of 100 packets (checksums, renumbering, hazard scan, message text, the
// verification list) to a command link that takes every byte.

#include "bench/BenchMission.h"
#include "link/ScmCollector.h"
#include "tools/partnersim/ScmBuilder.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace orv {
namespace {

class NullCommandLink : public CommandLinkPort {
  public:
    bool isOpen() const override { return true; }
    bool reconnect() override { return true; }
    int write(const std::uint8_t*, std::size_t size, int) override {
        ++writes;
        return int(size);
    }
    int read(std::uint8_t*, std::size_t) override { return 0; }
    void disconnect() override {}
    long writes = 0;
};

std::vector<std::uint8_t> scmOfPackets(int packets, std::size_t dataBytes) {
    // IDPUClearErrors and its data bytes.
    std::vector<std::uint8_t> command(2 + std::max<std::size_t>(dataBytes, 1), 0x5A);
    command[0] = 0x02;
    command[1] = 0x00;
    command[2] = 0x02;
    std::vector<std::uint8_t> one = partnersim::buildPacket(command, false), all;
    for (int i = 0; i < packets; ++i)
        all.insert(all.end(), one.begin(), one.end());
    return partnersim::wrapPackets(all, packets, "IDPUClearErrors", {});
}

void BM_CollectLargestScmIn64BytePieces(benchmark::State& state) {
    // 133 bytes of header and 99 packets of 1110 bytes: 110023 bytes, cut to the limit.
    std::vector<std::uint8_t> scm = scmOfPackets(99, 1103);
    scm.resize(ScmCollector::kScmMax);
    std::snprintf(reinterpret_cast<char*>(scm.data()) + 4, 7, "%06zu", scm.size() - 14);
    ScmCollector collector;
    for (auto _ : state) {
        ScmCollector::Outcome outcome = ScmCollector::Outcome::Partial;
        for (std::size_t at = 0; at < scm.size(); at += 64)
            outcome = collector.add(scm.data() + at, std::min<std::size_t>(64, scm.size() - at));
        if (outcome != ScmCollector::Outcome::Complete) state.SkipWithError("not complete");
        collector.discard();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(scm.size()));
}
BENCHMARK(BM_CollectLargestScmIn64BytePieces)->Unit(benchmark::kMicrosecond);

void BM_ForwardScmOfHundredPackets(benchmark::State& state) {
    bench::BenchConsole bench("partner");
    if (!bench.started()) {
        state.SkipWithError("start-up failed");
        return;
    }
    Console& console = bench.console();
    NullCommandLink link;
    console.setCommandLink(&link);
    std::vector<std::uint8_t> scm = scmOfPackets(100, 3);
    std::uint8_t arr[69] = {};
    std::memcpy(arr, "ARR-00005500012014161172700000", 30);
    for (auto _ : state) {
        console.partnerScm().ForwardPartnerScm(scm.data(), scm.size());
        // The MOC's success reply, so that the next SCM may go; the list starts again.
        state.PauseTiming();
        console.arr().interpret(arr);
        console.commanding().clearVerification();
        state.ResumeTiming();
    }
    if (link.writes != long(state.iterations())) state.SkipWithError("not every SCM was sent");
}
BENCHMARK(BM_ForwardScmOfHundredPackets)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace orv
