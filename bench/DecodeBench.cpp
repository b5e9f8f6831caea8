// orvalet-decode's road on one core: a recording of the real simulator, 100 000 frames in its
// mix of APIDs, decoded by the console fed from the file, every APID's CSV written. Reports
// frames per second (items_per_second).

#include "tools/decode/CsvTable.h"
#include "tools/decode/PageColumns.h"
#include "tools/decode/RecordingDecoder.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtNetwork/QTcpSocket>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace orv::decode;
namespace fs = std::filesystem;

constexpr long long kFrames = 100000;

// The frames the simulator sends as fast as the link takes them, read straight off the link.
fs::path recordSimulator() {
    const fs::path file = fs::temp_directory_path() / "orvalet-decode-bench.tlm";
    // An earlier recording is reused when its size is exactly 100000 * 298 = 29800000 bytes; only
    // the size is compared, not the contents.
    if (fs::exists(file) && fs::file_size(file) == std::uintmax_t(kFrames * 298)) return file;
    QProcess sim;
    sim.start(ORVALET_MOCSIM, {"--mission", ORVALET_MISSION_DIR, "--port", "0", "--rate", "0",
                               "--frames", QString::number(kFrames), "--quiet"});
    std::string out;
    int port = 0;
    while (port == 0 && sim.waitForReadyRead(10000)) {
        out += sim.readAllStandardOutput().toStdString();
        const auto at = out.find("MOCSIM listening on 127.0.0.1:");
        // Output arrives in pieces, so the number is read only once its line has ended; otherwise
        // a port 54321 could be taken as 543. The 30 skipped is the length of the searched text.
        if (at != std::string::npos && out.find('\n', at) != std::string::npos)
            port = std::stoi(out.substr(at + 30));
    }
    if (port == 0) throw std::runtime_error("the simulator did not start");
    QTcpSocket link;
    link.connectToHost("127.0.0.1", quint16(port));
    if (!link.waitForConnected(5000)) throw std::runtime_error("no telemetry link");
    std::ofstream rec(file, std::ios::binary);
    long long bytes = 0;
    // Ends at the full byte count, or when nothing arrives for ten seconds. A recording left short
    // that way fails the size test on the next call and is made again.
    while (bytes < kFrames * 298 && link.waitForReadyRead(10000)) {
        const QByteArray b = link.readAll();
        rec.write(b.data(), b.size());
        bytes += b.size();
    }
    sim.kill();
    sim.waitForFinished();
    return file;
}

void BM_DecodeRecordingToCsv(benchmark::State& state) {
    int argc = 1;
    char name[] = "decode_bench";
    char* argv[] = {name};
    QCoreApplication app(argc, argv);
    const fs::path recording = recordSimulator();
    // Rows are still formatted and written, but the disk's speed stays out of the result.
    std::FILE* sink = std::fopen("/dev/null", "wb");
    long long frames = 0;
    for (auto _ : state) {
        // Each iteration decodes with a fresh decoder and fresh tables; setting up the decoder and
        // the page columns is kept out of the measured time.
        state.PauseTiming();
        auto decoder = std::make_unique<RecordingDecoder>();
        std::string error;
        if (!decoder->start(ORVALET_MISSION_DIR, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        const auto pages = pageColumns(decoder->console());
        std::map<int, std::unique_ptr<CsvTable>> tables;
        RecordingDecoder::Sinks sinks;
        sinks.frame = [&](const DecodedFrame& f) {
            // The first frame of an APID finds an empty pointer here and builds its table, inside
            // the timed part; later frames reuse it. An APID that no page lists gets a table
            // without point columns.
            auto& t = tables[f.apid];
            if (!t) {
                std::vector<PointColumn> points;
                for (const auto& p : pages)
                    if (p.apid == f.apid) points = p.points;
                t = std::make_unique<CsvTable>(sink, points);
            }
            t->writeRow(f);
            ++frames;
        };
        state.ResumeTiming();
        if (!decoder->decodeFile(recording.string(), sinks, error))
            state.SkipWithError(error.c_str());
    }
    std::fclose(sink);
    // The count runs on over the iterations, as the measured time does, so their quotient is
    // frames per second: five passes of 100000 decoded frames would give 500000.
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_DecodeRecordingToCsv)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
