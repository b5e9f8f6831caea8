// orvalet-partnersim: a partner GSE for the console's demos and tests. It connects to the
// console's SCM server, sends SCMs built from the mission's command database, store requests and
// send lines, and prints every reply it receives.

#include "app/Configuration.h"
#include "db/CommandDatabase.h"
#include "rt/ProgramInfo.h"
#include "tools/partnersim/PartnerSession.h"
#include "tools/partnersim/ScmBuilder.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Nothing ties this text to the parser in main or to the defaults in ScmRequest and
// SessionOptions: the 0042, the 10000 ms and the option names are repeated here by hand and must
// be changed together with the code.
const char* kHelp = R"(usage: orvalet-partnersim [options]

A partner GSE: connects to the console's SCM server and sends it one SCM (header and CCSDS
telecommand packets built from the mission's command database), a store request, and "send"
lines, one after another, each after the reply to the one before. Every 69-byte reply is printed
decoded:

  REPLY <code> number <echoed sequence number> command "<command text>" header <first packet's
  primary header in hexadecimal>

A reply "000" to an SCM to forward is the MOC's own ARR, which the console passes on; the console's
own codes are 000 stored, 006 too many bytes, 015 time-out, 104 no MOC connection, 105 a script
runs, 106 bad checksum, 107 busy (the real reply follows when the partner is served), 108
hazardous SCM cancelled by the operator, 109 not an SCM or a line refused.

  --mission DIR          mission directory: database/VANTOR_ctm.prn for the commands,
                         cfg/orvalet.cfg for the port (line 10) and header order (line 11)
  --host H               the console's host (default 127.0.0.1)
  --port N               the SCM server's port (default: line 10 of the mission's configuration)
  --wait-for-server-ms N go on trying to connect for N ms (-1: until the server is switched on)
What to send (the SCM first, then the lines, in the order given):
  --command "NAME [P...]" one packet of the SCM (repeat for more packets); parameters as typed
                         on the console's command line (numbers or quoted text)
  --secondary-header     the packets carry a secondary header
  --enable-time T        the 13-character enable time (default all zeros; 2... takes counter B
                         or D)
  --store NAME           make the SCM a store request: the console writes it to scm/NAME.SCM
  --number NNNN          the SCM's own sequence number (default 0042)
  --repeat N             send the SCM N times
  --per-minute N         with --repeat, at most N SCMs a minute (default: each after its reply)
  --send NAME            a line "send NAME": the console sends its stored SCM NAME
  --line TEXT            any other line, as it is (the console refuses lines that are not send)
Faults:
  --bad-checksum N       spoil the checksum of packet N (from 1)
  --extra-bytes K        send K bytes more than the SCM announces
  --length-field TEXT    announce TEXT (6 characters) as the message length
  --pad-data N           pad the first packet's data to N bytes (long packets)
  --pieces N             write every message in pieces of N bytes, with
  --pause-ms M           M ms between the pieces
  --stop-after N         send only the first N bytes of the SCM (it stays incomplete)
  --exchange-header 0|1  exchange the bytes of each 16-bit header word, as configuration line 11
                         says (default: line 11 of the mission's configuration)
Replies:
  --expect CODE...       the codes expected, in order ("none" for a reply that never came);
                         the exit status is 0 when every reply matched, 1 otherwise
  --reply-timeout-ms N   how long to wait for each reply (default 10000)
  --linger-ms N          stay connected N ms after the last reply, printing what comes (-1: until
                         the console closes the connection or the program is stopped)
  --quiet                print only the replies
  --help                 this text
  --version              the release

Exit status: 0 when the replies matched --expect (or every message was answered), 1 when not,
2 for a bad option, 3 when the console could not be reached.
)";

// A file that cannot be opened gives an empty string and no error, so the caller goes on with
// empty text. Binary mode hands over line ends unchanged.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// The options are only collected first; files are read and messages built after the loop, so
// --mission may stand anywhere on the command line. All messages are complete before the
// connection is tried, which lets a bad command end with status 2 without a console running.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    using namespace orv::partnersim;
    ScmRequest request;
    SessionOptions session;
    std::string mission = ".", host = "127.0.0.1";
    // -1 marks a port or header order that was not given. 0 cannot do that for the order, because
    // --exchange-header 0 is a real choice that must override the configuration.
    int port = -1, exchange = -1, repeat = 1, lingerMs = 0, waitForServerMs = 0;
    std::size_t extraBytes = 0, stopAfter = 0;
    std::vector<std::pair<std::string, std::string>> lines; // label, text
    std::vector<std::string> expected;
    bool expecting = false;

    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument whatever it looks like and moves i past it, so that negative
        // values such as "--linger-ms -1" work. It must be called once per value, since each call
        // uses up an argument.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "orvalet-partnersim: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        // Text that does not begin with a number counts as 0.
        auto number = [&] { return std::atoi(value().c_str()); };
        if (a == "--version") return orv::printVersion("orvalet-partnersim");
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (a == "--expect") {
            expecting = true;
            // The codes end at the next argument that starts with "--": "--expect 107 000 --quiet"
            // gives two codes. With no code at all, expecting is still set, and the run matches
            // only if nothing was received.
            while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0)
                expected.push_back(argv[++i]);
        } else if (a == "--mission") {
            mission = value();
        } else if (a == "--host") {
            host = value();
        } else if (a == "--port") {
            port = number();
        } else if (a == "--wait-for-server-ms") {
            waitForServerMs = number();
        } else if (a == "--command") {
            request.commands.push_back(value());
        } else if (a == "--secondary-header") {
            request.secondaryHeader = true;
        } else if (a == "--enable-time") {
            request.enableTime = value();
        } else if (a == "--store") {
            request.storeName = value();
        } else if (a == "--number") {
            request.number = value();
        } else if (a == "--repeat") {
            repeat = number();
        } else if (a == "--per-minute") {
            session.perMinute = number();
        } else if (a == "--send") {
            std::string name = value();
            // The first string is the transcript's label, the second the text that goes out; they
            // are the same here, but --line puts its label in quotes.
            lines.emplace_back("send " + name, "send " + name);
        } else if (a == "--line") {
            std::string text = value();
            lines.emplace_back("line \"" + text + "\"", text);
        } else if (a == "--bad-checksum") {
            request.badChecksumPacket = number();
        } else if (a == "--extra-bytes") {
            extraBytes = std::size_t(number());
        } else if (a == "--length-field") {
            request.lengthField = value();
        } else if (a == "--pad-data") {
            request.padDataTo = std::size_t(number());
        } else if (a == "--pieces") {
            session.pieces = std::size_t(number());
        } else if (a == "--pause-ms") {
            session.pauseMs = number();
        } else if (a == "--stop-after") {
            stopAfter = std::size_t(number());
        } else if (a == "--exchange-header") {
            exchange = number();
        } else if (a == "--reply-timeout-ms") {
            session.replyTimeoutMs = number();
        } else if (a == "--linger-ms") {
            lingerMs = number();
        } else if (a == "--quiet") {
            session.quiet = true;
        } else {
            std::fprintf(stderr, "orvalet-partnersim: unknown option %s (see --help)\n", a.c_str());
            return 2;
        }
    }

    auto config = orv::readConfiguration(mission + "/cfg/orvalet.cfg");
    // The option wins over the configuration; if neither gives a port it is 0. In the same way, a
    // configuration that could not be read leaves the header words unexchanged.
    if (port < 0) port = config ? config->scmServerPort : 0;
    request.exchangeHeader = exchange >= 0 ? exchange != 0 : (config && config->scmByteOrder != 0);
    orv::CommandDatabase db;
    db.load(readAll(mission + "/database/VANTOR_ctm.prn"));

    std::vector<Message> messages;
    // Without --command no SCM is built, so the options that shape one have no effect and only the
    // lines are sent.
    if (!request.commands.empty()) {
        std::string error;
        auto scm = buildScm(db, request, error);
        if (!scm) {
            std::fprintf(stderr, "orvalet-partnersim: %s\n", error.c_str());
            return 2;
        }
        // The zeros are added after buildScm has written the length field, so that field does not
        // count them. A 142-byte SCM announces 128; with --extra-bytes 4 it still announces 128,
        // but 146 bytes are in the message.
        scm->insert(scm->end(), extraBytes, 0);
        // A store request is answered by the console itself, so forwarded is false for it and a
        // 000 does not count as the MOC's ARR.
        Message m{*scm, request.storeName.empty() ? "SCM" : "store request " + request.storeName,
                  request.storeName.empty(), stopAfter};
        // The copies are identical down to the sequence number, so their replies cannot be told
        // apart by it. A repeat count of 0 or less sends no SCM.
        for (int n = 0; n < repeat; ++n)
            messages.push_back(m);
    }
    // The lines follow the last copy of the SCM. Their text goes out without an added line end,
    // and stopAfter is 0 because --stop-after is meant for the SCM alone.
    for (auto& [label, text] : lines)
        messages.push_back({std::vector<std::uint8_t>(text.begin(), text.end()), label, true, 0});

    // The session takes its own copy of the options, so they must be final by now.
    PartnerSession partner(session);
    QElapsedTimer waited;
    waited.start();
    bool connected = partner.connect(host, port, 5000);
    // One attempt has been made already, so the default of 0 means a single try. The time is
    // checked only between tries; a wait can therefore outlast N by one pause and one attempt.
    while (!connected && (waitForServerMs < 0 || waited.elapsed() < waitForServerMs)) {
        // A refused connection can fail at once; the pause keeps the loop from spinning until the
        // server is switched on.
        QThread::msleep(500);
        connected = partner.connect(host, port, 5000);
    }
    if (!connected) {
        std::fprintf(stderr, "orvalet-partnersim: cannot connect to %s:%d\n", host.c_str(), port);
        return 3;
    }
    if (!session.quiet) std::printf("CONNECTED %s:%d\n", host.c_str(), port);
    std::vector<std::string> received;
    // Started only after connecting, so the time spent waiting for the server does not count in
    // the schedule below.
    QElapsedTimer clock;
    clock.start();
    for (std::size_t n = 0; n < messages.size(); ++n) {
        if (session.perMinute > 0) {
            // Message n is due at a fixed time from the start, not a fixed gap after the previous
            // one: with --per-minute 4 at 0, 15000 and 30000 ms. Messages whose time has passed
            // while a reply was awaited go out without a pause. The lines count in this schedule
            // too. The product is formed in 64 bits so that long runs do not overflow.
            qint64 due = qint64(n) * 60000 / session.perMinute;
            if (clock.elapsed() < due) QThread::msleep(unsigned(due - clock.elapsed()));
        }
        // One message can give several codes, for instance 107 and then the real reply, and
        // --expect has to list them all.
        for (const std::string& code : partner.exchange(messages[n]))
            received.push_back(code);
    }
    // Replies that come in this time are printed but not added to received, so they cannot change
    // the exit status.
    if (lingerMs != 0) partner.linger(lingerMs);

    // With --expect the codes must agree in number and order. Without it a refusal such as 106
    // still counts as an answer, and only a "none" makes the run fail.
    bool matched = expecting
                       ? received == expected
                       : std::find(received.begin(), received.end(), "none") == received.end();
    if (expecting && !matched) {
        std::string got, want;
        for (auto& c : received)
            got += " " + c;
        for (auto& c : expected)
            want += " " + c;
        std::printf("MISMATCH expected%s, received%s\n", want.c_str(), got.c_str());
    }
    return matched ? 0 : 1;
}
