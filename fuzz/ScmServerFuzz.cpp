// Feeds arbitrary bytes to the SCM server as partner GSEs send them over real loopback sockets:
// up to three clients of the server's port write runs of bytes in pieces, whole SCMs built the
// partner simulator's way (forwarded or stored), bare headers announcing a length, and "send"
// lines; they leave, are aborted and come back, and ticks run the time-out between. The MOC
// links go to a port that refuses, so forwarded SCMs end in the console's refusals. No input may
// crash, hang or read out of bounds, and once every client has gone the partner lock must be free
// and nothing left collected.

#include "FuzzConsole.h"
#include "rt/Dialogs.h"
#include "rt/TcpServer.h"
#include "tools/partnersim/ScmBuilder.h"
#include "ui/panels/Cmdbox.h"
#include "ui/panels/Sep.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QMetaObject>
#include <QtCore/QThread>
#include <QtNetwork/QTcpSocket>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The operator's answer to the hazardous-command question is the input's to choose.
class AnsweringDialogs : public orv::SilentDialogs {
  public:
    bool yes = false;
    bool confirm(std::string_view, std::string_view) override { return yes; }
};

// The script's bytes, taken from the front; past the end every byte reads as 0.
struct Reader {
    const std::uint8_t* data;
    std::size_t left;
    bool more() const { return left != 0; }
    std::uint8_t next() {
        if (left == 0) return 0;
        --left;
        return *data++;
    }
    Bytes run(std::size_t n) {
        n = std::min(n, left);
        Bytes out(data, data + n);
        data += n;
        left -= n;
        return out;
    }
};

// Stored SCMs take one of a few names, so that sends can find them.
const std::array<const char*, 4> kStoreNames{"FUZZ1", "FUZZ2", "SCRIPT_A", "X.SCM"};

struct Harness {
    static constexpr int kClients = 3;
    static constexpr int kTurnsMax = 16;
    static constexpr int kStillTurns = 3;

    AnsweringDialogs dialogs;
    orv::fuzz::FuzzConsole console{dialogs};
    std::array<QTcpSocket, kClients> clients;
    fs::path scmDir;
    std::set<fs::path> initialScms;
    unsigned runs = 0;

    Harness() {
        scmDir = console.directory() / "scm";
        for (const auto& e : fs::directory_iterator(scmDir))
            initialScms.insert(e.path());
        // Names come back at once, from the event loop as the system's do: a campaign makes
        // thousands of connections a second, more than the resolver's threads keep up with, and
        // an input must run the same whenever it runs.
        server().setNameLookup([](const std::string&, QObject& context,
                                  std::function<void(std::string)> done) {
            QMetaObject::invokeMethod(
                &context, [done = std::move(done)] { done("localhost"); }, Qt::QueuedConnection);
        });
        // Switched on as the operator does, on the relay server window.
        orv::UserInterface& ui = console->ui();
        const auto sw = orv::ui::RELAY_SERVERS::SSERV_SWITCH;
        ui.SetCtrlVal(sw, 1.0);
        ui.fireControlEvent({ui.panelOf(sw), sw, orv::EventKind::Commit, 0, 0});
        if (server().port() == 0) {
            std::fprintf(stderr, "the SCM server did not start\n");
            std::abort();
        }
    }

    orv::ScmServer& server() { return console->scmServer(); }

    // What the console shows of its progress: it has taken an arrival once this stops moving.
    auto progress() {
        orv::ScmServer& s = server();
        return std::make_tuple(s.received(), s.clientCount(), s.partnerLocked(), s.timer(),
                               console->ui().GetNumListItems(orv::ui::CMDPANEL::EVENT_LOG));
    }

    // Turns the event loop until a turn changes nothing after one that did, or a few turns when
    // nothing moves at all: loopback has the bytes at the server's socket once the write has
    // returned, so the first turn reads them, and the next runs what that turn scheduled.
    void settle() {
        auto before = progress();
        int still = 0;
        bool moved = false;
        for (int turn = 0; turn < kTurnsMax && still < (moved ? 1 : kStillTurns); ++turn) {
            QCoreApplication::processEvents();
            auto now = progress();
            if (now != before) {
                moved = true;
                still = 0;
                before = now;
            } else {
                ++still;
            }
        }
    }

    // A client that is not connected connects first.
    void write(QTcpSocket& c, const Bytes& bytes, int pieces) {
        if (bytes.empty()) return;
        if (c.state() != QAbstractSocket::ConnectedState) connect(c);
        if (c.state() != QAbstractSocket::ConnectedState) return;
        const std::size_t piece = std::max<std::size_t>(1, bytes.size() / std::size_t(pieces));
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            const std::size_t n = std::min(piece, bytes.size() - at);
            c.write(reinterpret_cast<const char*>(bytes.data() + at), qint64(n));
            c.flush();
            if (c.bytesToWrite() > 0) c.waitForBytesWritten(20);
            settle();
        }
    }

    void connect(QTcpSocket& c) {
        if (c.state() != QAbstractSocket::UnconnectedState) {
            c.abort();
            settle();
        }
        c.connectToHost("127.0.0.1", quint16(server().port()));
        if (c.waitForConnected(1000)) settle();
    }

    void drop(QTcpSocket& c, bool abort) {
        if (c.state() == QAbstractSocket::UnconnectedState) return;
        if (abort)
            c.abort();
        else
            c.disconnectFromHost();
        settle();
    }

    // Every client leaves; the next input starts with a free lock and nothing collected.
    void endInput() {
        for (QTcpSocket& c : clients)
            c.abort();
        for (int turn = 0; turn < 100 && server().clientCount() > 0; ++turn)
            QCoreApplication::processEvents();
        // A client that leaves before it has been reported waits for its name (answered from the
        // event loop) or for the server's wait: on a busy machine that may take longer than any
        // number of quick turns, so the check waits as long as the server may take.
        QDeadlineTimer deadline(orv::TcpServer::kNameWaitMs + 3000);
        while (server().clientCount() > 0 && !deadline.hasExpired()) {
            QThread::msleep(1);
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents(); // a lock freed last serves the waiting at once
        orv::ScmServer& s = server();
        if (s.clientCount() != 0 || s.partnerLocked() || s.received() != 0 || s.timer() != 0) {
            std::fprintf(stderr,
                         "with every client gone: %d clients, lock %d, %zu bytes, timer %d\n",
                         s.clientCount(), int(s.partnerLocked()), s.received(), s.timer());
            std::abort();
        }
    }

    // Stored SCMs are removed now and then, so that a long campaign does not fill the disk.
    void sweep() {
        if (++runs % 1024 != 0) return;
        std::error_code ec;
        std::vector<fs::path> added;
        for (auto it = fs::directory_iterator(scmDir, ec); !ec && it != fs::directory_iterator();
             it.increment(ec))
            if (!initialScms.count(it->path())) added.push_back(it->path());
        for (const fs::path& p : added)
            fs::remove_all(p, ec);
    }
};

// A whole SCM of one to four packets with right checksums, its header the partner simulator's:
// forwarded with either enable time, or a store request under one of the stored names.
Bytes builtScm(Reader& in, AnsweringDialogs& dialogs) {
    const std::uint8_t f = in.next();
    const int count = 1 + (f & 3);
    const bool secondary = f & 4;
    Bytes packets;
    for (int i = 0; i < count; ++i) {
        const std::size_t dataBytes = in.next() % 64;
        Bytes command = in.run(2 + dataBytes);
        command.resize(2 + dataBytes, 0);
        command[0] &= 0x07;
        const Bytes p = orv::partnersim::buildPacket(command, secondary);
        packets.insert(packets.end(), p.begin(), p.end());
    }
    orv::partnersim::ScmRequest r;
    switch ((f >> 3) & 3) {
    case 0:
        r.enableTime = "0000000000000";
        break;
    case 1:
        r.enableTime = "2014161172700";
        break;
    default:
        r.storeName = kStoreNames[(f >> 5) & 3];
        break;
    }
    dialogs.yes = f & 0x80;
    return orv::partnersim::wrapPackets(packets, count, "FUZZ", r);
}

// "SCM-" and six digits: the rest of what it announces comes in later runs, or never.
Bytes header(Reader& in) {
    const unsigned announced = (unsigned(in.next()) << 8 | in.next()) % 2200;
    char text[16];
    std::snprintf(text, sizeof text, "SCM-%06u", announced);
    return Bytes(text, text + 10);
}

// A "send" line for a stored name, with the ends partners give it.
Bytes sendLine(Reader& in) {
    const std::uint8_t a = in.next();
    static const std::array<const char*, 4> ends{"", "\n", "\r\n", "  \r\n"};
    std::string line =
        std::string((a & 0x10) ? "SEND " : "send ") + kStoreNames[a & 3] + ends[(a >> 2) & 3];
    return Bytes(line.begin(), line.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One console for the whole run (start-up reads every database), never destroyed: Qt's own
    // threads may still run when the process ends.
    static Harness& h = *new Harness;
    const orv::fuzz::InputScope input;
    Reader in{data, size};
    // A bounded script: each input is at most a few dozen steps.
    for (int step = 0; step < 24 && in.more(); ++step) {
        const std::uint8_t op = in.next();
        QTcpSocket& c = h.clients[std::size_t(op / 10 % Harness::kClients)];
        const int param = op / 30; // 0 to 8
        switch (op % 10) {
        case 0: // a short run of bytes
            h.write(c, in.run(in.next()), 1);
            break;
        case 1: // a long run, in pieces
            h.write(c, in.run(std::size_t(in.next()) * 16), 1 + param);
            break;
        case 2:
            h.write(c, builtScm(in, h.dialogs), 1 + param);
            break;
        case 3:
            h.write(c, header(in), 1);
            break;
        case 4:
            h.write(c, sendLine(in), 1);
            break;
        case 5:
            h.drop(c, false);
            break;
        case 6:
            h.drop(c, true);
            break;
        case 7:
            h.connect(c);
            break;
        case 8: // ticks: the partner SCM time-out runs at the twelfth of a collection
            for (int i = 0; i <= param * 2; ++i)
                h.console->Tick();
            h.settle();
            break;
        default: // the replies that came are read and dropped
            QCoreApplication::processEvents();
            c.readAll();
            break;
        }
    }
    h.endInput();
    h.sweep();
    h.console.afterInput();
    return 0;
}
