// Feeds arbitrary bytes to the telemetry link as the socket delivers them: a script of pieces
// of any size, replayed recordings as the simulator reads them, read time-outs, drops of the
// link with the supervisor's reconnection, ticks, and
// changes of the raw views and of the e-mail alert selection between them. Every frame that
// comes together goes the whole road: relay, recording, validation, counting, raw views, pages,
// limits and the alert queue. No input may crash, hang or read out of bounds.

#include "FuzzConsole.h"
#include "rt/Dialogs.h"
#include "tools/mocsim/ReplayFile.h"
#include "ui/panels/Orval.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

// The bytes that have arrived on the socket; a read takes what is there, as the socket's does.
class SocketBytes : public orv::ByteSource {
  public:
    std::vector<std::uint8_t> held;
    std::size_t at = 0;
    int read(char* buffer, int maxBytes) override {
        const std::size_t n = std::min(held.size() - at, std::size_t(maxBytes));
        std::memcpy(buffer, held.data() + at, n);
        at += n;
        if (at == held.size()) held.clear(), at = 0;
        return int(n);
    }
    std::int64_t available() const override { return std::int64_t(held.size() - at); }
    void clear() {
        held.clear();
        at = 0;
    }
};

// Bytes arrive in pieces of a given size, the console handling each arrival as it comes.
void arrive(orv::Console& c, SocketBytes& socket, const std::uint8_t* data, std::size_t size,
            std::size_t piece) {
    for (std::size_t done = 0; done < size; done += piece) {
        const std::size_t n = std::min(piece, size - done);
        socket.held.insert(socket.held.end(), data + done, data + done + n);
        c.frames().dataReady(socket);
    }
}

struct Harness {
    orv::SilentDialogs dialogs;
    orv::fuzz::FuzzConsole console{dialogs};
    SocketBytes socket;

    Harness() {
        console->config().graceCount = 0;
        // The telemetry switch is on, so that the watchdogs run and a drop is reconnected.
        console->ui().SetCtrlVal(orv::ui::STATUS::TLM_SWITCH, 1.0);
    }
};

// One step of the script: what the first byte selects, with the bytes after it.
struct Reader {
    const std::uint8_t* data;
    std::size_t left;
    bool take(std::uint8_t& b) {
        if (left == 0) return false;
        b = *data++;
        --left;
        return true;
    }
};

void setRawViews(orv::Console& c, std::uint8_t a, std::uint8_t b) {
    using namespace orv::ui;
    orv::UserInterface& ui = c.ui();
    ui.SetCtrlVal(STATUS::RAW_OFFSET, double(a) * 2 - 64);
    ui.SetCtrlVal(STATUS::RAW_LENGTH, double(b) * 2 - 64);
    ui.SetCtrlVal(STATUS::RAW_SWAP, double(a & 1));
    for (PanelId id : {PanelId::RAW_APID1, PanelId::RAW_APID2}) {
        const int panel = c.panel(id);
        // The processing unit's APIDs and the spacecraft's, so that frames reach the views.
        const int apid = (b & 0x80) ? 0x200 + (a & 0x3F) : (a & 0x1F);
        ui.SetCtrlVal(panel, RAW_APID1::APID_SELECT.index, double(apid));
        ui.SetCtrlVal(panel, RAW_APID1::RAW_OFFSET.index, double(b));
        ui.SetCtrlVal(panel, RAW_APID1::RAW_LENGTH.index, double(a) + 40);
        ui.SetCtrlVal(panel, RAW_APID1::RAW_SWAP.index, double(b & 1));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness h; // one console for the whole run: start-up reads every database
    orv::Console& c = *h.console;
    SocketBytes& socket = h.socket;
    Reader in{data, size};
    std::uint8_t op = 0, a = 0, b = 0;
    // A bounded script: each input is at most a few hundred steps.
    for (int step = 0; step < 512 && in.take(op); ++step) {
        switch (op % 8) {
        case 0:
        case 1:
        case 2: { // bytes arrive: a length, then that many bytes, read in pieces of any size
            if (!in.take(a)) break;
            const std::size_t n = std::min<std::size_t>(in.left, std::size_t(a) * (op % 4 + 1));
            arrive(c, socket, in.data, n, 1 + (op >> 3) * 11);
            in.data += n;
            in.left -= n;
            break;
        }
        case 3: { // the simulator replays a recording: its reader's whole frames, as they are
            if (!in.take(a)) break;
            const std::size_t n = std::min<std::size_t>(in.left, std::size_t(a) * 16);
            std::istringstream file(std::string(reinterpret_cast<const char*>(in.data), n));
            in.data += n;
            in.left -= n;
            for (const orv::sim::Frame& f : orv::sim::readReplayFrames(file).frames)
                arrive(c, socket, f.data(), f.size(), f.size());
            break;
        }
        case 4: // the read time-out ran out
            c.frames().readTimedOut(socket);
            break;
        case 5: // the MOC drops the link: the bytes still on their way are lost
            c.frames().linkClosed(socket.available());
            socket.clear();
            c.links().disconnectTelemetry();
            c.links().setReconnectionState(1);
            c.Tick();
            break;
        case 6:
            c.Tick();
            break;
        default: // settings between frames: raw views, alert selection, persistence, byte order
            if (!in.take(a) || !in.take(b)) break;
            setRawViews(c, a, b);
            c.limits().alerts().selection() = {bool(a & 1), bool(a & 2), bool(a & 4), bool(a & 8)};
            c.config().persistence = b % 4;
            c.config().packetByteOrder = (b >> 2) & 1;
            c.config().silencePartnerLimits = (b >> 3) & 1;
            break;
        }
    }
    // What is left belongs to this input alone.
    c.frames().linkClosed(socket.available());
    socket.clear();
    c.links().disconnectTelemetry();
    h.console.afterInput();
    return 0;
}
