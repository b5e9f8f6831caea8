// Feeds arbitrary bytes to the telemetry side: as a stream on the telemetry link (reception,
// re-sync, validation, counting and dispatch to the pages) and as packets straight to a page
// (processing-unit housekeeping, the partner's alarm packet, the spacecraft's packets), with
// either spacecraft and any persistence. No input may crash, hang or read out of bounds.

#include "FuzzConsole.h"
#include "rt/Dialogs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// The input as the telemetry link would deliver it, in pieces of a chosen size.
class InputStream : public orv::ByteSource {
  public:
    const std::uint8_t* data = nullptr;
    std::size_t left = 0;
    std::size_t piece = 298;
    int read(char* buffer, int maxBytes) override {
        const std::size_t n = std::min({left, piece, std::size_t(maxBytes)});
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

    Harness() { console->config().graceCount = 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One console for the whole run (start-up reads every database), never destroyed: Qt's own
    // threads may still run when the process ends.
    static Harness& h = *new Harness;
    const orv::fuzz::InputScope input;
    if (size < 2) return 0;
    orv::Console& c = *h.console;
    const std::uint8_t mode = data[0], knob = data[1];
    data += 2;
    size -= 2;
    c.config().persistence = std::uint8_t(knob % 4);
    c.config().packetByteOrder = (knob >> 2) & 1;
    c.config().silencePartnerLimits = (knob >> 3) & 1;
    c.recording().switchSpacecraft((knob & 0x10) ? orv::Spacecraft::B : orv::Spacecraft::A);
    if (mode & 1) {
        InputStream in;
        in.data = data;
        in.left = size;
        in.piece = 1 + (mode >> 1) % 300;
        c.frames().dataReady(in);
        c.frames().readTimedOut(in);
    } else {
        // Whole packets, each padded with zeros to the packet area's size, to one page.
        std::array<std::uint8_t, orv::ProcessingUnitPages::kPacketBytes> packet{};
        for (std::size_t at = 0; at < size; at += packet.size()) {
            packet.fill(0);
            std::memcpy(packet.data(), data + at, std::min(packet.size(), size - at));
            switch ((mode >> 1) % 3) {
            case 0:
                c.housekeeping().ProcessUnitHousekeeping(packet.data());
                break;
            case 1:
                c.partnerAlarms().ProcessPartnerAlarmPacket(packet.data());
                break;
            default:
                c.spacecraftPage().ShowSpacecraftTelemetry(packet.data(), (mode >> 3) % 5);
            }
        }
    }
    h.console.afterInput();
    return 0;
}
