// Fault runs of the ARR stream on the command link, against a MOC command port of the run's own:
//   arr_stray        one stray byte before a reply; the console re-aligns on "ARR-", reports
//                    the byte once and reads the replies after it correctly
//   arr_unsolicited  replies that answer no SCM are shown and recorded, and the operator's next
//                    command is sent at once, without a question
//   command_garbage  random bytes on the command port for 10 s: memory stays flat, the .log and
//                    .arr files stay small, and a command line typed afterwards is encoded, sent
//                    and answered
// The run is chosen by the program's name (fault_arr_stray, ...).

#include "CommandMoc.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

namespace {

using namespace fault;

// The console on a mission whose command link goes to the run's MOC, its link switched on.
struct Setup {
    CommandMoc moc;
    Mission mission;
    Child console;
    bool connected = false;

    explicit Setup(const std::string& name)
        : mission(name, {{1, "127.0.0.1"}, {3, std::to_string(moc.port())}}),
          console(startConsole(mission)) {
        console.waitFor("EVENT LOG", 20000);
        console.say(":switch cmd on");
        connected = moc.accept(10000);
    }
    std::string arrFile() const {
        const auto files = mission.files(".arr");
        return files.empty() ? std::string() : readFile(files.front());
    }
};

int arrStray() {
    Verdict v("arr_stray");
    Setup s("arr_stray");
    v.check(s.connected, "the console connected its command link");
    s.console.say("/systemnop");
    const auto first = s.moc.readScm(10000);
    v.check(!first.empty(), "the first SCM was sent");
    s.moc.send("\x55" + CommandMoc::arr(0, first));
    v.check(s.console.waitFor("COMMAND LINK OUT OF STEP: 1 BYTE BEFORE \"ARR-\" DISCARDED", 10000),
            "the stray byte was reported");
    // The success reply was read as one: the wait is over and the next command leaves.
    s.console.say(":tick 2");
    s.console.say("/systemnop");
    const auto second = s.moc.readScm(10000);
    v.check(!second.empty(), "the second SCM was sent after the first reply was read");
    s.console.say(":answer no");
    s.moc.send(CommandMoc::arr(10, second));
    v.check(s.console.waitFor("ARR VERIFY ERROR =  10  INVALID SPACECRAFT ID", 10000),
            "the error reply after it was read with its own status");
    s.console.finish();
    const std::string arr = s.arrFile();
    v.check(arr.find("UNKNOWN ERROR") == std::string::npos &&
                s.console.output().find("UNKNOWN ERROR") == std::string::npos,
            "no reply was read as an unknown status");
    const std::size_t lines = std::size_t(std::count(arr.begin(), arr.end(), '\r'));
    v.check(lines == 2 && arr.compare(0, 4, "ARR-") == 0 && arr.find("^") != std::string::npos,
            "the .arr file holds the two replies whole, the second as an error");
    v.figure("replies recorded " + std::to_string(lines) + ", stray bytes reported 1");
    if (!v.ok()) s.mission.keep();
    return v.exitStatus();
}

int arrUnsolicited() {
    Verdict v("arr_unsolicited");
    Setup s("arr_unsolicited");
    v.check(s.connected, "the console connected its command link");
    s.moc.send(CommandMoc::arr(0) + CommandMoc::arr(8));
    v.check(s.console.waitFor("UNEXPECTED ARR, NO SCM AWAITS A REPLY:   8", 10000),
            "both replies were logged as unexpected");
    s.console.say(":tick 20"); // past the ARR time-out
    s.console.say("/systemnop");
    const auto scm = s.moc.readScm(10000);
    v.check(!scm.empty(), "the operator's next command was sent");
    s.moc.send(CommandMoc::arr(0, scm));
    s.console.say(":tick 2");
    s.console.finish();
    const std::string& out = s.console.output();
    v.check(out.find("WAITING FOR ARR; COMMAND NOT SENT!") == std::string::npos,
            "no command was refused");
    v.check(out.find("Attempt to resend?") == std::string::npos &&
                out.find("Wait for ARR again?") == std::string::npos,
            "no question about a reply was asked");
    v.check(out.find("REMOVED CMD FROM VERIFICATION PANEL") == std::string::npos,
            "the verification list was left alone");
    const std::string arr = s.arrFile();
    v.check(std::count(arr.begin(), arr.end(), '\r') == 3, "all three replies were recorded");
    if (!v.ok()) s.mission.keep();
    return v.exitStatus();
}

int commandGarbage() {
    Verdict v("command_garbage");
    Setup s("command_garbage");
    v.check(s.connected, "the console connected its command link");
    sleepMs(500);
    const long before = rssKiB(s.console.pid());
    std::mt19937 random(11);
    std::string block(65536, '\0');
    std::uint64_t sent = 0;
    long peak = before;
    const auto start = Clock::now();
    while (secondsSince(start) < 10) {
        for (char& c : block)
            c = char(random() & 0xFF);
        if (!s.moc.send(block)) break;
        sent += block.size();
        s.console.readAvailable();
        peak = std::max(peak, rssKiB(s.console.pid()));
    }
    const double seconds = secondsSince(start);
    sleepMs(1000);
    const long after = rssKiB(s.console.pid());
    s.console.say("/systemnop");
    const auto scm = s.moc.readScm(10000);
    v.check(!scm.empty(), "a command typed after the flood was encoded and sent");
    s.moc.send(CommandMoc::arr(0, scm));
    v.check(s.console.waitFor("BEFORE \"ARR-\" DISCARDED", 10000),
            "the flood was reported once it ended in a reply");
    s.console.finish();
    const std::uintmax_t logBytes = s.mission.bytes(".log"), arrBytes = s.mission.bytes(".arr");
    v.figure("sent " + std::to_string(sent / 1000000) + " MB in " + std::to_string(int(seconds)) +
             " s; RSS " + std::to_string(before / 1024) + " -> " + std::to_string(after / 1024) +
             " MB (peak " + std::to_string(peak / 1024) + " MB); .log " + std::to_string(logBytes) +
             " bytes, .arr " + std::to_string(arrBytes) + " bytes");
    v.check(sent > 10000000, "the flood was at least 10 MB");
    v.check(after - before < 8 * 1024, "memory stayed flat (under 8 MB of growth)");
    v.check(logBytes < 64 * 1024 && arrBytes < 64 * 1024, "the .log and .arr files stayed small");
    if (!v.ok()) s.mission.keep();
    return v.exitStatus();
}

} // namespace

int main(int, char** argv) {
    const std::string name = argv[0];
    if (name.find("arr_stray") != std::string::npos) return arrStray();
    if (name.find("arr_unsolicited") != std::string::npos) return arrUnsolicited();
    return commandGarbage();
}
