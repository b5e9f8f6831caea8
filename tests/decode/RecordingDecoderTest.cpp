// The decoding console fed from files: damage is reported at its offset and the rest decoded,
// a frame cut off at the end of one file is not completed from the next, and the summary counts
// what the console's validation found.

#include "tools/decode/RecordingDecoder.h"
#include "link/TestFrames.h"
#include "tools/decode/DecodeSummary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orv::test {
namespace {

using decode::Damage;
using decode::DecodedFrame;
using decode::RecordingDecoder;

// A frame of APID `apid` with sequence count `sequence`, its checksum made good (or spoilt).
std::string frame(int apid, int sequence = 0, bool goodChecksum = true) {
    Frame f = makeFrame(apid);
    // The count is stored in 14 bits, low byte first, under two bits that are always set: 16382
    // gives 0xFE and 0xFF.
    f[28] = std::uint8_t(sequence);
    f[29] = std::uint8_t(0xC0 | ((sequence >> 8) & 0x3F));
    // Byte 297 is the negative of the sum of bytes 26 to 296, so that all of them together add up
    // to 0 modulo 256; a spoilt frame adds up to 1. The sequence bytes lie in that range and must
    // be written first.
    std::uint8_t sum = 0;
    for (int i = 26; i < 297; ++i)
        sum = std::uint8_t(sum + f[std::size_t(i)]);
    f[297] = std::uint8_t(-sum + (goodChecksum ? 0 : 1));
    return bytesOf(f);
}

// One decoder serves all decode() calls of a test, and the lists and the summary grow from call to
// call, so a test with several cases has to clear what it compares.
class RecordingDecoderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/orvalet-decode-test.XXXXXX";
        m_dir = mkdtemp(tmpl);
        std::string error;
        ASSERT_TRUE(m_decoder.start(ORVALET_MISSION_DIR, error)) << error;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    void decode(const std::string& bytes) {
        // The running number gives each recording its own file within a test.
        const std::string path = (m_dir / ("r" + std::to_string(m_files++) + ".tlm")).string();
        std::ofstream(path, std::ios::binary) << bytes;
        RecordingDecoder::Sinks sinks;
        sinks.frame = [this](const DecodedFrame& f) {
            m_apids.push_back(f.apid);
            m_summary.add(f);
        };
        sinks.damage = [this](const Damage& d) { m_damage.push_back(d); };
        std::string error;
        ASSERT_TRUE(m_decoder.decodeFile(path, sinks, error)) << error;
    }

    std::filesystem::path m_dir;
    int m_files = 0;
    RecordingDecoder m_decoder;
    std::vector<int> m_apids;
    std::vector<Damage> m_damage;
    decode::DecodeSummary m_summary;
};

TEST_F(RecordingDecoderTest, damage_is_reported_at_its_offset_and_the_frames_around_it_decoded) {
    const std::string text(1000, 'x');
    // A frame is 298 bytes long, so damage right behind the first one is expected at offset 298; a
    // file without any marker is reported as a whole at 0.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<int> apids;
        std::uint64_t offset;
        std::string what;
    } cases[] = {
        {"stray bytes between frames",
         frame(600) + "\x55\x55\x55\x55\x55" + frame(601),
         {600, 601},
         298,
         "5 bytes without a frame marker skipped"},
        {"a frame cut off at the end",
         frame(600) + frame(601).substr(0, 120),
         {600},
         298,
         "the last frame is incomplete: 120 of 298 bytes"},
        {"two stray bytes at the end",
         frame(600) + "ab",
         {600},
         298,
         "2 bytes without a frame marker skipped"},
        {"a text file",
         text,
         {},
         0,
         "no frame marker in its 1000 bytes: not a telemetry recording"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_apids.clear();
        m_damage.clear();
        decode(c.bytes);
        EXPECT_EQ(m_apids, c.apids);
        // Exactly one report is expected, and stopping here keeps the next lines from indexing an
        // empty list.
        ASSERT_EQ(m_damage.size(), 1u);
        EXPECT_EQ(m_damage[0].offset, c.offset);
        EXPECT_EQ(m_damage[0].what, c.what);
    }
}

TEST_F(RecordingDecoderTest, a_directory_or_a_missing_file_is_not_read) {
    for (const std::string& path : {m_dir.string(), (m_dir / "missing.tlm").string()}) {
        std::string error;
        EXPECT_FALSE(m_decoder.decodeFile(path, {}, error));
        EXPECT_EQ(error, "cannot read " + path + ": not a file");
    }
}

TEST_F(RecordingDecoderTest, a_frame_cut_off_at_the_end_of_a_file_is_not_completed_from_the_next) {
    // Had the 200 bytes been kept, the first 98 bytes of the next file would have completed frame
    // 601 and spoilt 602.
    decode(frame(600) + frame(601).substr(0, 200));
    decode(frame(602) + frame(603));
    EXPECT_EQ(m_apids, (std::vector<int>{600, 602, 603}));
    EXPECT_EQ(m_damage.size(), 1u);
}

TEST_F(RecordingDecoderTest, the_summary_counts_gaps_repeats_bad_checksums_and_illegal_apids) {
    // The frame with the bad checksum still moves the count on, so 3 to 4 is no gap. The 500 frame
    // between them does not disturb this, as counts are followed per APID.
    decode(frame(600, 16382) + frame(600, 16383) + frame(600, 0) + frame(600, 0) +
           frame(600, 3, false) + frame(500, 7) + frame(600, 4));
    const auto& apids = m_summary.apids();
    ASSERT_EQ(apids.count(600), 1u);
    const auto& a = apids.at(600);
    EXPECT_EQ(a.frames, 6u);
    EXPECT_EQ(a.repeats, 1u); // 0 after 0
    EXPECT_EQ(a.gaps, 1u);    // 0 to 3, the wrap from 16383 to 0 is none
    EXPECT_EQ(a.missing, 2u); // 1 and 2
    EXPECT_EQ(a.badChecksums, 1u);
    EXPECT_FALSE(a.illegal);
    ASSERT_EQ(apids.count(500), 1u);
    EXPECT_TRUE(apids.at(500).illegal);
    // Bad checksums and illegal APIDs go into the summary only; the damage sink is not called for
    // them.
    EXPECT_TRUE(m_damage.empty());
}

} // namespace
} // namespace orv::test
