// Feeds arbitrary packet contents as table dumps (APID 513), event packets (514) and message
// packets (576) through the frame path: reception, validation, counting and dispatch to their
// pages, in either byte order. No content may crash, hang, read out of bounds or make a page
// grow without bound.

#include "FuzzConsole.h"
#include "rt/Dialogs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Whole frames, one after the other, as the telemetry link delivers them.
class FrameStream : public orv::ByteSource {
  public:
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0;
    int read(char* buffer, int maxBytes) override {
        const std::size_t n = std::min(bytes.size() - at, std::size_t(maxBytes));
        std::memcpy(buffer, bytes.data() + at, n);
        at += n;
        return int(n);
    }
    std::int64_t available() const override { return std::int64_t(bytes.size() - at); }
};

struct Harness {
    orv::SilentDialogs dialogs;
    orv::fuzz::FuzzConsole console{dialogs};

    Harness() { console->config().graceCount = 0; }
};

constexpr int kApids[] = {513, 514, 576};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One console for the whole run (start-up reads every database), never destroyed: Qt's own
    // threads may still run when the process ends.
    static Harness& h = *new Harness;
    const orv::fuzz::InputScope input;
    if (size < 1) return 0;
    orv::Console& c = *h.console;
    const std::uint8_t knob = data[0];
    ++data;
    --size;
    c.config().packetByteOrder = knob & 1;
    FrameStream in;
    // Each 266 input bytes become the body (bytes 6 to 271) of one packet of a chosen APID.
    for (std::size_t from = 0, n = 0; from < size || n == 0; from += 266, ++n) {
        std::array<std::uint8_t, 298> frame{};
        frame[0] = 0x01, frame[1] = 0x2A, frame[2] = 0x03, frame[3] = 0x40, frame[6] = 0xEA;
        const int apid = kApids[(std::size_t(knob >> 1) + n) % 3];
        frame[26] = std::uint8_t(apid & 0xFF);
        frame[27] = std::uint8_t(0x08 | (apid >> 8));
        if (from < size)
            std::memcpy(&frame[32], data + from, std::min<std::size_t>(266, size - from));
        if (knob & 1) // the link delivers the packet area in the other byte order
            for (int i = 26; i < 298; i += 2)
                std::swap(frame[std::size_t(i)], frame[std::size_t(i + 1)]);
        in.bytes.insert(in.bytes.end(), frame.begin(), frame.end());
        if (from >= size) break;
    }
    c.frames().dataReady(in);
    return 0;
}
