#pragma once
// A console that decodes recordings: the console itself, started on the mission's configuration
// and databases with no window and no links, whose telemetry link is a recording file. Every
// frame takes the console's own road (reception, re-sync, validation, counting, the page of its
// APID, limits), and after each one the caller reads what the pages show.

#include "app/Spacecraft.h"
#include "rt/Clock.h"
#include "tools/decode/ScratchMission.h"
#include "ui/EmbeddedResources.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace orv {
class Console;
}

namespace orv::decode {

// One frame as the console took it, read from its working copy.
struct DecodedFrame {
    std::uint64_t offset = 0;           // of the frame's first byte in its file
    const std::uint8_t* work = nullptr; // the working copy, 298 bytes
    int apid = 0;                       // as the header gives it, an illegal one too
    bool illegal = false;
    bool badChecksum = false;
    int sequence = 0; // the 14-bit sequence count
    Spacecraft spacecraft = Spacecraft::None;
    long long seconds = 0; // the secondary header's seconds plus the configured time offset
    unsigned fraction = 0; // its fraction of a second, in 1/65536
};

// Damage in a file: where it is and what it is.
struct Damage {
    std::uint64_t offset;
    std::string what;
};

class RecordingDecoder {
  public:
    RecordingDecoder();
    ~RecordingDecoder();
    RecordingDecoder(const RecordingDecoder&) = delete;
    RecordingDecoder& operator=(const RecordingDecoder&) = delete;

    // Starts the console on the mission directory's cfg/ and database/. False, with what
    // start-up said, when it cannot run.
    bool start(const std::string& missionDir, std::string& error);

    struct Sinks {
        std::function<void(const DecodedFrame&)> frame;
        std::function<void(const Damage&)> damage;
        // Each event-log line the console writes, with the offset of the bytes it was reading.
        std::function<void(std::uint64_t offset, std::string_view line)> log;
    };
    // Feeds one recording through the console. False when the file cannot be read.
    bool decodeFile(const std::string& path, const Sinks& sinks, std::string& error);

    Console& console() { return *m_console; }

  private:
    class StartupDialogs;
    ScratchMission m_scratch;
    std::unique_ptr<StartupDialogs> m_dialogs;
    SystemClock m_clock;
    EmbeddedResourceSource m_resources;
    std::unique_ptr<Console> m_console;
    const Sinks* m_sinks = nullptr;
    const std::uint64_t* m_position = nullptr; // of the file being read
    std::uint64_t m_readOffset = 0;            // where the read step began
};

} // namespace orv::decode
