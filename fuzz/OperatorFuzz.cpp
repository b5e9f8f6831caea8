// Feeds arbitrary bytes to what operators and local programs hand the console: lines of a
// headless operator script (typed command lines, keyword lines, switches, clicks, dialog
// answers, ticks), the quick-command file, and the text a telemetry relay client sends back over
// a real loopback socket. No input may crash, hang or read out of bounds.

#include "FuzzConsole.h"
#include "MissionSweep.h"
#include "main/HeadlessDialogs.h"
#include "main/HeadlessHarness.h"
#include "ui/panels/Sep.h"

#include <QtCore/QCoreApplication>
#include <QtNetwork/QTcpSocket>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

bool containsNoCase(std::string_view text, std::string_view word) {
    return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

// Lines that would end the run or wait for real time are left out: quitting and closing the
// console, waits, holds and long runs of ticks.
bool runnable(std::string_view line) {
    for (const char* word : {":quit", ":sleep", ":wait", ":hold", "quit", "exit_"})
        if (containsNoCase(line, word)) return false;
    if (line.rfind(":close", 0) == 0 && containsNoCase(line, "main")) return false;
    if (line.rfind(":tick", 0) == 0) {
        const std::size_t digits = line.find_first_of("0123456789");
        if (digits != std::string_view::npos && line.size() - digits > 2) return false;
    }
    return true;
}

struct Harness {
    std::FILE* devNull = std::fopen("/dev/null", "w");
    orv::HeadlessDialogs dialogs{devNull};
    orv::fuzz::FuzzConsole console{dialogs};
    orv::HeadlessHarness harness{*console, dialogs, devNull};
    fs::path mission = console.directory();
    // What the inputs write (saved layouts, load scripts, edited quick commands) goes now and then.
    orv::fuzz::MissionSweep sweep{mission};
    QTcpSocket client;

    Harness() {
        orv::UserInterface& ui = console->ui();
        ui.SetCtrlVal(orv::ui::RELAY_SERVERS::TSERV_SWITCH, 1.0);
        ui.fireControlEvent({ui.panelOf(orv::ui::RELAY_SERVERS::TSERV_SWITCH),
                             orv::ui::RELAY_SERVERS::TSERV_SWITCH, orv::EventKind::Commit, 0, 0});
    }

    void relayText(const std::uint8_t* data, std::size_t size) {
        const int port = console->relay().port();
        if (port == 0) return; // an input switched the server off
        if (client.state() != QAbstractSocket::ConnectedState) {
            client.abort();
            client.connectToHost("127.0.0.1", quint16(port));
            if (!client.waitForConnected(1000)) return;
        }
        client.write(reinterpret_cast<const char*>(data), qint64(size));
        client.waitForBytesWritten(1000);
        // Loopback delivers a write at once: a few turns of the event loop let the console read
        // it and answer.
        for (int turn = 0; turn < 4; ++turn)
            QCoreApplication::processEvents();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One console for the whole run (start-up reads every database), never destroyed: Qt's own
    // threads may still run when the process ends.
    static Harness& h = *new Harness;
    const orv::fuzz::InputScope input;
    if (size < 1) return 0;
    const std::uint8_t mode = data[0] % 3;
    ++data;
    --size;
    const std::string text(reinterpret_cast<const char*>(data), size);
    switch (mode) {
    case 0: { // operator-script lines
        std::size_t at = 0;
        for (int n = 0; n < 16 && at <= text.size(); ++n) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            const std::string line = text.substr(at, end - at);
            at = end + 1;
            if (runnable(line)) h.harness.execute(line);
        }
        break;
    }
    case 1: { // the quick-command file
        const fs::path file = h.mission / "cfg" / "fuzz-quick.cfg";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        h.console->quickCommands().load(file.string());
        break;
    }
    default: // a relay client's text
        h.relayText(data, size);
        break;
    }
    h.sweep();
    h.console.afterInput();
    return 0;
}
