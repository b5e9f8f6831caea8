// Feeds arbitrary bytes to the command side: as a typed command line (the encoder and the
// message assembly), as replies on the command link (the ARR reader and its wait duty), as SCM
// packets (hazard scan, record decoding) and as SCMs to the simulated MOC. No input may crash,
// hang or read out of bounds.

#include "FuzzConsole.h"
#include "rt/Dialogs.h"
#include "tools/mocsim/InstrumentCommands.h"
#include "tools/mocsim/ScmCheck.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Yes and no by turns, so that both answers of every question are taken.
class QuietDialogs : public orv::SilentDialogs {
  public:
    bool answer = false;
    bool confirm(std::string_view, std::string_view) override { return answer = !answer; }
};

// Writes go nowhere; reads hand out the input in pieces.
class InputLink : public orv::CommandLinkPort {
  public:
    const std::uint8_t* data = nullptr;
    std::size_t left = 0;
    std::size_t piece = 1;
    bool isOpen() const override { return true; }
    bool reconnect() override { return true; }
    int write(const std::uint8_t*, std::size_t size, int) override { return int(size); }
    int read(std::uint8_t* buffer, std::size_t maxBytes) override {
        std::size_t n = std::min({maxBytes, left, piece});
        std::copy(data, data + n, buffer);
        data += n;
        left -= n;
        return int(n);
    }
    void disconnect() override {}
};

struct Harness {
    QuietDialogs dialogs;
    InputLink link;
    orv::fuzz::FuzzConsole console{dialogs};

    Harness() { console->setCommandLink(&link); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness h; // one console for the whole run: start-up reads every database
    if (size < 2) return 0;
    orv::Console& c = *h.console;
    const std::uint8_t mode = data[0] % 4, knob = data[1];
    data += 2;
    size -= 2;
    switch (mode) {
    case 0: {
        std::string line(reinterpret_cast<const char*>(data), size);
        c.arr().setState(orv::ArrHandler::Idle);
        c.encoder().scriptFlags().badChecksum = knob & 1;
        c.encoder().scriptFlags().scriptRunning = knob & 2;
        c.config().commandByteOrder = knob & 4;
        c.encoder().EncodeCommandLine(line);
        c.executeCommandLine(line);
        c.arr().setState(orv::ArrHandler::Idle);
        break;
    }
    case 1:
        h.link.data = data;
        h.link.left = size;
        h.link.piece = 1 + knob % 80;
        while (h.link.left > 0)
            c.arr().dataReady(h.link);
        c.Tick();
        c.Tick();
        break;
    case 2: {
        (void)c.decoder().ScanScmForHazards(data, size);
        (void)orv::CommandDecoder::decode(c.databases(), data, size);
        break;
    }
    default: {
        orv::sim::ScmVerdict v = orv::sim::checkScm(data, size);
        orv::sim::InstrumentCommands unit(knob & 1);
        for (const auto& p : v.packets)
            unit.execute(data + p.offset, p.size);
        if (size >= orv::sim::kScmPrefixSize) (void)orv::sim::announcedScmSize(data);
        break;
    }
    }
    return 0;
}
