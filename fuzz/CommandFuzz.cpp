// Feeds arbitrary bytes to the command side: as a typed command line (the encoder and the
// message assembly), as replies on the command link across reconnections, answering an SCM or
// nothing (the ARR reader and its wait duty), as SCM packets (hazard scan, record decoding), as
// SCMs to the simulated MOC, as fields typed into the SCM header panel, and as the command
// counts housekeeping reports to command verification. No input may crash, hang or read out of
// bounds.

#include "FuzzConsole.h"
#include "cmd/CommandReport.h"
#include "rt/Dialogs.h"
#include "tools/mocsim/InstrumentCommands.h"
#include "tools/mocsim/ScmCheck.h"
#include "ui/panels/Scm.h"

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
    // One console for the whole run (start-up reads every database), never destroyed: Qt's own
    // threads may still run when the process ends.
    static Harness& h = *new Harness;
    const orv::fuzz::InputScope input;
    if (size < 2) return 0;
    orv::Console& c = *h.console;
    const std::uint8_t mode = data[0] % 6, knob = data[1];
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
    case 1: {
        h.link.data = data;
        h.link.left = size;
        h.link.piece = 1 + knob % 80;
        // An SCM awaits its reply, or nothing does; the link is replaced every few reads.
        if (knob & 0x80) c.arr().messageSent();
        const int closeEvery = 1 + (knob >> 4) % 8;
        for (int reads = 1; h.link.left > 0; ++reads) {
            c.arr().dataReady(h.link);
            if (reads % closeEvery == 0) c.arr().linkClosed();
        }
        c.Tick();
        c.Tick();
        c.arr().linkClosed();
        c.arr().setState(orv::ArrHandler::Idle);
        break;
    }
    case 2: {
        (void)c.decoder().ScanScmForHazards(data, size);
        (void)orv::CommandDecoder::decode(c.databases(), data, size);
        break;
    }
    case 4: { // fields of the SCM header panel, one per line: a control number, then its text
        orv::UserInterface& ui = c.ui();
        const int panel = c.panel(orv::ui::PanelId::SCM_HEADER);
        std::string_view text(reinterpret_cast<const char*>(data), size);
        for (int n = 0; n < 16 && !text.empty(); ++n) {
            const std::size_t end = std::min(text.find('\n'), text.size());
            std::string_view line = text.substr(0, end);
            text.remove_prefix(std::min(end + 1, text.size()));
            if (line.empty()) continue;
            const int control = static_cast<unsigned char>(line[0]) % 44;
            ui.SetCtrlVal(panel, control, line.substr(1));
            ui.fireControlEvent({panel, control, orv::EventKind::Commit, 0, 0});
        }
        c.arr().setState(orv::ArrHandler::Idle);
        c.executeCommandLine("systemnop");
        c.arr().setState(orv::ArrHandler::Idle);
        break;
    }
    case 5: { // housekeeping's command counts against the commands sent
        for (int i = 0; i < knob % 5; ++i) {
            c.arr().setState(orv::ArrHandler::Idle);
            c.executeCommandLine(i % 2 ? "systemnop" : "IDPUClearErrors");
        }
        c.arr().setState(orv::ArrHandler::Idle);
        for (std::size_t at = 0; at + 4 <= size; at += 4) {
            orv::CommandReport report;
            report.commandCount = unsigned(data[at] | data[at + 1] << 8);
            report.lastId = data[at + 2];
            report.lastName = c.databases().CommandNameForCode(data[at + 2]);
            report.extendedSequence = data[at + 3];
            c.verification().VerifyCommandCount(report);
        }
        if (knob & 1) c.verification().RemoveLastMessage();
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
    h.console.afterInput();
    return 0;
}
