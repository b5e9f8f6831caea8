// The telemetry road end to end: the real orvalet-mocsim serves frames over loopback to the real
// orvalet-headless, which receives, re-aligns, counts and records them.

#include "HeadlessRun.h"

#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace orv::test {
namespace {

class Simulator {
  public:
    explicit Simulator(const std::vector<std::string>& args) {
        QStringList a = {"--port", "0", "--quiet"};
        for (auto& s : args)
            a << QString::fromStdString(s);
        m_p.start(ORVALET_MOCSIM, a);
        m_p.waitForStarted(5000);
        std::string out;
        while (m_p.waitForReadyRead(5000)) {
            out += m_p.readAllStandardOutput().toStdString();
            std::smatch m;
            if (std::regex_search(out, m, std::regex("listening on [0-9.]+:([0-9]+)"))) {
                m_port = std::stoi(m[1]);
                break;
            }
        }
    }
    ~Simulator() {
        m_p.kill();
        m_p.waitForFinished(3000);
    }
    int port() const { return m_port; }

  private:
    QProcess m_p;
    int m_port = 0;
};

std::filesystem::path missionFor(const Simulator& sim) {
    auto dir = copyMission("telemetry");
    std::ifstream in(dir / "cfg/orvalet.cfg");
    std::ostringstream out;
    int line = 0;
    for (std::string l; std::getline(in, l);) {
        if (++line == 2) l = "MOC telemetry port = " + std::to_string(sim.port());
        out << l << "\n";
    }
    std::ofstream(dir / "cfg/orvalet.cfg", std::ios::trunc) << out.str();
    return dir;
}

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int countOf(const HeadlessResult& r, const std::string& suffix) {
    return int(std::count_if(r.lines.begin(), r.lines.end(), [&](const std::string& l) {
        return l.size() >= suffix.size() &&
               l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0;
    }));
}

TEST(TelemetryRoad, a_replayed_recording_is_recorded_again_byte_for_byte) {
    std::string frames;
    {
        // Frames of the simulator itself, recorded once by a first console run.
        Simulator sim({"--rate", "200", "--frames", "40", "--random-start", "7"});
        auto dir = missionFor(sim);
        auto r = runHeadless(dir, ":switch rec on\n:switch tlm on\n:sleep 1500\n:tick 1\n:quit\n");
        ASSERT_EQ(r.exitStatus, 0) << r.errors;
        for (auto& e : std::filesystem::directory_iterator(dir / "log"))
            if (e.path().extension() == ".tlm") frames = slurp(e.path());
        ASSERT_EQ(frames.size(), 40u * 298);
        std::ofstream(dir.parent_path() / "sent.tlm", std::ios::binary) << frames;
        // Replayed into a second console, the recording is the same bytes again.
        Simulator replay({"--rate", "300", "--replay", (dir.parent_path() / "sent.tlm").string()});
        auto dir2 = missionFor(replay);
        auto r2 = runHeadless(dir2, ":switch rec on\n:show STATUS REC_FILE\n:switch tlm on\n:sleep "
                                    "1200\n:tick 1\n:show STATUS REC_FILE\n:quit\n");
        ASSERT_EQ(r2.exitStatus, 0) << r2.errors;
        EXPECT_FALSE(r2.starting("SHOW STATUS REC_FILE \"Wait for telemetry\"").empty());
        std::string again;
        for (auto& e : std::filesystem::directory_iterator(dir2 / "log"))
            if (e.path().extension() == ".tlm") again = slurp(e.path());
        EXPECT_TRUE(again == frames);
    }
}

TEST(TelemetryRoad, a_frame_written_in_pieces_of_100_100_and_98_bytes_is_processed_once) {
    Simulator sim({"--frames", "1", "--apids", "600", "--read-sizes", "100,100,98",
                   "--chunk-delay-ms", "50"});
    auto dir = missionFor(sim);
    auto r = runHeadless(dir, ":switch tlm on\n:sleep 800\n:show IDPU_APIDS APID_258\n:quit\n");
    EXPECT_FALSE(r.starting("SHOW IDPU_APIDS APID_258 1 ").empty());
    EXPECT_EQ(countOf(r, "RE_SYNC YELLOW"), 0);
}

TEST(TelemetryRoad, stray_bytes_before_a_frame_give_the_two_resync_lines_and_the_frame) {
    Simulator sim({"--frames", "1", "--apids", "600", "--stray-every", "1", "--stray-count", "5"});
    auto dir = missionFor(sim);
    auto r = runHeadless(dir, ":switch tlm on\n:sleep 600\n:show IDPU_APIDS APID_258\n:quit\n");
    EXPECT_EQ(countOf(r, "LOST SYNC WITH MOC, ATTEMPTING RE_SYNC YELLOW"), 1);
    EXPECT_EQ(countOf(r, "RE-SYNC OK YELLOW"), 1);
    EXPECT_FALSE(r.starting("SHOW IDPU_APIDS APID_258 1 ").empty());
}

TEST(TelemetryRoad, a_closed_link_is_reported_and_reconnected_at_the_next_tick) {
    Simulator sim({"--rate", "100", "--close-after", "3", "--apids", "600"});
    auto dir = missionFor(sim);
    auto r = runHeadless(
        dir, ":switch tlm on\n:sleep 600\n:tick 1\n:sleep 600\n:show IDPU_APIDS APID_258\n:quit\n");
    EXPECT_EQ(countOf(r, "SERVER HAS CLOSED TLM PORT! -14  CONNECTIONCLOSED"), 2);
    EXPECT_EQ(countOf(r, "RECONNECTED TO TELEMETRY SERVER"), 1);
    EXPECT_FALSE(r.starting("SHOW IDPU_APIDS APID_258 6 ").empty());
}

} // namespace
} // namespace orv::test
