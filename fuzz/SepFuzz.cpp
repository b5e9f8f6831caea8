// Feeds arbitrary bytes to the particle suite's page through the frame path: each piece of the
// input becomes the body of an APID 577 frame, received, validated, counted and dispatched as
// the telemetry link would deliver it, with the SEP interface reported active or not, either
// spacecraft and any persistence. No input may crash, hang or read out of bounds.

#include "FuzzConsole.h"
#include "rt/Dialogs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kFrame = 298, kPacket = 26;

// Whole frames, one after the other, as the link would deliver them.
class FrameStream : public orv::ByteSource {
  public:
    const std::uint8_t* data = nullptr;
    std::size_t left = 0;
    int read(char* buffer, int maxBytes) override {
        const std::size_t n = std::min(left, std::size_t(maxBytes));
        std::memcpy(buffer, data, n);
        data += n;
        left -= n;
        return int(n);
    }
    std::int64_t available() const override { return std::int64_t(left); }
};

struct Harness {
    orv::SilentDialogs dialogs;
    orv::fuzz::FuzzConsole console{dialogs};
    std::array<std::uint8_t, 272> unitPacket{};
    std::vector<std::uint8_t> frames;

    Harness() {
        orv::Console& c = *console;
        c.config().graceCount = 0;
        // A processing-unit packet that reports every interface active, the SEP one included.
        if (c.databases().LookupTlmPoint("InterfaceActive") >= 0)
            unitPacket[std::size_t(c.databases().fieldView().byteOffset()) % 271] = 0x1F;
    }
};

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
    c.config().persistence = std::uint8_t(knob % 4);
    c.config().packetByteOrder = (knob >> 2) & 1;
    c.recording().switchSpacecraft((knob & 0x08) ? orv::Spacecraft::B : orv::Spacecraft::A);
    if (knob & 0x10) c.housekeeping().ProcessUnitHousekeeping(h.unitPacket.data());
    if (knob & 0x20) c.sep().markStale();
    // Each 262 bytes of input: the body of one frame after its APID 577 header.
    constexpr std::size_t kBody = kFrame - kPacket - 10;
    h.frames.clear();
    for (std::size_t at = 0; at == 0 || at < size; at += kBody) {
        std::array<std::uint8_t, kFrame> f{};
        f[0] = 0x01, f[1] = 0x2A, f[2] = 0x03, f[3] = 0x40;
        f[6] = (knob & 0x08) ? 0xEB : 0xEA;
        f[kPacket] = 577 & 0xFF;
        f[kPacket + 1] = 0x08 | (577 >> 8);
        if (at < size) std::memcpy(&f[kPacket + 10], data + at, std::min(kBody, size - at));
        h.frames.insert(h.frames.end(), f.begin(), f.end());
    }
    FrameStream in;
    in.data = h.frames.data();
    in.left = h.frames.size();
    c.frames().dataReady(in);
    return 0;
}
