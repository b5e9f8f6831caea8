// orvalet-mocsim: a simulated operations centre and instrument for the console's demos and tests.

#include "app/Configuration.h"
#include "rt/ProgramInfo.h"
#include "tools/mocsim/CommandPort.h"
#include "tools/mocsim/MocSimulator.h"

#include <QtCore/QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// Options that commandOption() takes are not described here; --help prints kCommandHelp after this
// text for them. The defaults quoted are copies of those in Options and of the fallbacks in
// main(), so both places have to change together.
const char* kHelp = R"(usage: orvalet-mocsim [options]

A simulated MOC: listens on the MOC telemetry port and sends 298-byte telemetry frames (marker
01 2A 03 40, spacecraft byte EA or EB at offset 6, one CCSDS packet from offset 26) to the console
that connects. Housekeeping (APID 512) and particle-suite packets (577) are built from the mission
databases, so their points decode inside their limits, drifting slowly, with now and then an
excursion into yellow or red; packets 787, 513, 514, 576 and the spacecraft packets 11, 12, 13, 28
and 30 carry valid checksums. Table dumps (513) answer the dump commands the console sends, with
the tables of the table definitions; event packets (514) report the commands executed or rejected,
stored sequences run and errors of the error database; messages (576) tell of power-ons and table
loads. Text lines the console sends on the link ("set MOC ...") are printed.

  --mission DIR          mission directory: database/ for the packets, cfg/orvalet.cfg for the
                         telemetry port (line 2) and packet byte order (line 6)
  --listen ADDR          address to listen on (default 127.0.0.1)
  --port N               telemetry port (default: line 2 of the mission's configuration, else 16001;
                         0 lets the system choose; the port is printed)
  --byte-order 0|1       1 sends the packet area in swapped 16-bit words (default: line 6)
  --rate N               frames per second (default 10); 0 sends as fast as the link takes them
  --frames N             stop sending after N frames (the link stays open)
  --random-start N       start value of the random drifts and excursions (default 1); the same
                         value gives the same telemetry
  --first-frame N        number the first frame N (default 1): the model's cycles (alarms,
                         status codes, quiet interfaces) start where frame N stands in them
  --spacecraft A|B       spacecraft identifier byte EA or EB (default A)
  --switch-spacecraft N  change to the other spacecraft after N frames
  --apids LIST           comma-separated APIDs sent in turn (default: housekeeping every other
                         frame, between 577, 787, 513, 514, 576, 11, 12, 13, 28 and 30)
Faults:
  --read-sizes LIST      write every frame in pieces of these sizes (e.g. 100,100,98), with
  --chunk-delay-ms N     N ms between the pieces (default 20), so the console reads them apart
  --stray-every N        put stray bytes (0x55) before every N-th frame
  --stray-count K        how many stray bytes (default 5)
  --bad-checksum-every N spoil the checksum of every N-th frame
  --illegal-apid-every N give every N-th frame the illegal APID 500
  --close-after N        close the link after N frames on each connection (the console
                         reconnects)
Replay:
  --replay FILE          send the frames of a recorded .tlm file instead, at --rate
  --loop                 start the recording again at its end
  --quiet                print only the listening line and received text lines
  --help                 this text
  --version              the release
)";

// Splits at commas and skips empty items, so "100,,98" gives {100, 98}. An item that does not
// begin with a number becomes 0, which main() refuses among the read sizes.
std::vector<int> numbers(const char* list) {
    std::vector<int> out;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) out.push_back(std::atoi(item.c_str()));
    return out;
}

} // namespace

// Settles the ports and the byte order from the command line first, then the mission's
// configuration, then built-in defaults, and starts the telemetry side before tying the instrument
// to it. A usage error ends with status 2, a failed start with 1.
int main(int argc, char** argv) {
    orv::sim::Options o;
    orv::sim::CommandOptions commandOptions;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on to the value, so that the loop's own ++i goes past it: "--rate 50" with i at
        // 1 leaves i at 2, and the next option is read at 3.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "orvalet-mocsim: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        // Text without digits counts as 0, which leaves the frame limit, the spacecraft switch and
        // the counted faults off.
        auto count = [&] { return std::strtoull(value(), nullptr, 10); };
        // These two end the program at once, so options after them are not looked at.
        if (a == "--version") return orv::printVersion("orvalet-mocsim");
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            std::fputs(orv::sim::kCommandHelp, stdout);
            return 0;
        }
        if (a == "--mission")
            o.mission = value();
        else if (a == "--listen")
            o.listen = value();
        else if (a == "--port")
            o.port = std::atoi(value());
        else if (a == "--byte-order")
            o.byteOrder = std::atoi(value());
        else if (a == "--rate")
            o.rate = std::atof(value());
        else if (a == "--frames")
            o.frames = count();
        else if (a == "--random-start")
            o.randomStart = std::uint32_t(count());
        else if (a == "--first-frame")
            o.firstFrame = std::max<std::uint64_t>(1, count());
        else if (a == "--spacecraft")
            o.spacecraft = std::string(value()) == "B" ? 0xEB : 0xEA;
        else if (a == "--switch-spacecraft")
            o.switchAfter = count();
        else if (a == "--apids")
            o.apids = numbers(value());
        else if (a == "--read-sizes")
            o.readSizes = numbers(value());
        else if (a == "--chunk-delay-ms")
            o.chunkDelayMs = std::atoi(value());
        else if (a == "--stray-every")
            o.strayEvery = count();
        else if (a == "--stray-count")
            o.strayCount = std::atoi(value());
        else if (a == "--bad-checksum-every")
            o.badChecksumEvery = count();
        else if (a == "--illegal-apid-every")
            o.illegalApidEvery = count();
        else if (a == "--close-after")
            o.closeAfter = count();
        else if (a == "--replay")
            o.replay = value();
        else if (a == "--loop")
            o.loop = true;
        else if (a == "--quiet")
            o.quiet = true;
        else if (int taken = orv::sim::commandOption(argc, argv, i, commandOptions)) {
            // A result other than zero means the option belonged to the command port, and a
            // negative one that it could not be taken; zero goes on to the unknown-option message.
            if (taken < 0) return 2;
        } else {
            std::fprintf(stderr, "orvalet-mocsim: unknown option %s (see --help)\n", a.c_str());
            return 2;
        }
    }
    // A negative value stands for "not given", so the file fills in only what the command line
    // left open: "--port 0" is not negative and stays 0. If the file cannot be read, the defaults
    // below apply.
    if (!o.mission.empty()) {
        auto config = orv::readConfiguration(o.mission + "/cfg/orvalet.cfg");
        if (config) {
            if (o.port < 0) o.port = config->telemetryPort;
            if (o.byteOrder < 0) o.byteOrder = config->packetByteOrder;
        }
    }
    if (o.port < 0) o.port = 16001;
    if (o.byteOrder < 0) o.byteOrder = 0;
    // No sizes at all means whole frames and passes. A list such as "100,x" becomes {100, 0} and
    // is refused here, before any port is opened.
    for (int s : o.readSizes)
        if (s <= 0) {
            std::fprintf(stderr, "orvalet-mocsim: read sizes must be positive\n");
            return 2;
        }
    if (o.apids.empty() && o.replay.empty()) o.apids = {};

    // Qt's timers and sockets need the application object for their events, so it is built before
    // the simulator and, as an earlier local, destroyed after it.
    QCoreApplication app(argc, argv);
    orv::sim::MocSimulator sim(o);
    if (!sim.start()) return 1;
    commandOptions.listen = o.listen;
    commandOptions.quiet = o.quiet;
    // A simulator on a port of the system's choosing takes its command port the same way.
    if (commandOptions.port < 0 && o.port == 0) commandOptions.port = 0;
    // The command port is settled only now, because a telemetry port of 0 has priority over the
    // configured command port. The header order must be known before the instrument is built,
    // since its constructor takes it; a configuration that can be read replaces any earlier value.
    if (!o.mission.empty()) {
        if (auto config = orv::readConfiguration(o.mission + "/cfg/orvalet.cfg")) {
            if (commandOptions.port < 0) commandOptions.port = config->commandPort;
            commandOptions.headerSwapped = config->commandByteOrder != 0;
        }
    }
    if (commandOptions.port < 0) commandOptions.port = 16002;
    orv::sim::InstrumentCommands instrument(commandOptions.headerSwapped);
    // Executed and rejected commands reach the reports through the listener, and the simulator
    // asks the reports which packet is due. The telemetry port has been listening since start(),
    // but connections are taken up only once exec() runs the event loop, so these pointers are set
    // before the first frame is built.
    sim.model().instrument = &instrument;
    orv::sim::InstrumentReports reports(sim.model(), o.byteOrder != 0);
    instrument.listener = &reports;
    sim.reports = &reports;
    orv::sim::CommandPort commands(commandOptions, instrument);
    // Without its command port the simulator still serves telemetry.
    commands.start();
    return app.exec();
}
