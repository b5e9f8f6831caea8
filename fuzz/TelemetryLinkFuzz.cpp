// Feeds arbitrary bytes to the telemetry link: a script of pieces of any size handed to the
// frame reader as the socket delivers them, and pieces written by a MOC on a real loopback
// connection that the console opened itself; replayed recordings as the simulator reads them,
// read time-outs, drops of the link (by the console or by the MOC) with the supervisor's
// reconnection, ticks, and changes of the raw views and of the e-mail alert selection. Every frame
// that comes together goes the whole road: relay, recording, validation, counting, raw views,
// pages, limits and the alert queue. No input may crash, hang or read out of bounds.

#include "FuzzConsole.h"
#include "rt/Dialogs.h"
#include "rt/TcpClient.h"
#include "tools/mocsim/ReplayFile.h"
#include "ui/panels/Orval.h"

#include <QtCore/QCoreApplication>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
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

// The MOC's end of a real loopback link: the console connects to it (when asked, and when the
// supervisor reconnects after a drop), and what it writes goes the console's whole socket path.
class LoopbackMoc {
  public:
    explicit LoopbackMoc(orv::Console& console) : m_console(console) {
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    int port() const { return m_server.serverPort(); }

    // Writes `size` bytes in pieces of `piece`, each read by the console before the next.
    void write(const std::uint8_t* data, std::size_t size, std::size_t piece) {
        if (!connected()) return;
        for (std::size_t done = 0; done < size && m_peer; done += piece) {
            m_peer->write(reinterpret_cast<const char*>(data + done),
                          qint64(std::min(piece, size - done)));
            m_peer->flush();
            settle();
        }
    }
    // The MOC closes its end; the console sees the link drop.
    void close() {
        if (!m_peer) return;
        m_peer->abort();
        delete m_peer;
        m_peer = nullptr;
        settle();
    }

    // Takes the connections the console has made since the last call: the newest is its current
    // one, older ones it has closed. Taken at once, so the listen queue never fills (a full one
    // would leave the console's next connect waiting for its time-out).
    void accept() {
        while (m_server.hasPendingConnections() || m_server.waitForNewConnection(0)) {
            QTcpSocket* next = m_server.nextPendingConnection();
            if (!next) break;
            delete m_peer;
            m_peer = next;
            m_peer->setParent(nullptr);
        }
    }

  private:
    // The console's telemetry link connected to this MOC, connecting it when it is not.
    bool connected() {
        orv::MocLinks& links = m_console.links();
        if (!links.telemetryOpen()) {
            links.clearTelemetryFirstConnect();
            links.RequestConnect(orv::MocLinks::Telemetry);
            if (!links.telemetryOpen()) return false;
        }
        accept();
        return m_peer != nullptr;
    }
    // Loopback delivers a write at once: a few turns of the event loop let the console take it.
    void settle() {
        for (int turn = 0; turn < 4; ++turn) {
            QCoreApplication::processEvents();
            orv::TcpClient* link = m_console.links().telemetryClient();
            if (!link || link->bytesAvailable() == 0) break;
        }
    }

    orv::Console& m_console;
    QTcpServer m_server;
    QTcpSocket* m_peer = nullptr;
};

struct Harness {
    orv::SilentDialogs dialogs;
    orv::fuzz::FuzzConsole console{dialogs};
    SocketBytes socket;
    LoopbackMoc moc{*console};

    Harness() {
        console->config().graceCount = 0;
        // Connections, and the supervisor's reconnections, go to the loopback MOC; the MOC
        // set-up script would only reach the refusing command port.
        console->links().setTelemetryServer("127.0.0.1", moc.port());
        console->links().setMocsetSuppressed(true);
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

// The raw views' settings as the operator makes them: a value typed or a switch flipped, then
// its callback; and now and then a button (All, Run / Freeze, Clear).
void setRawViews(orv::Console& c, std::uint8_t a, std::uint8_t b) {
    using namespace orv::ui;
    orv::UserInterface& ui = c.ui();
    auto click = [&ui](int panel, int control) {
        ui.fireControlEvent({panel, control, orv::EventKind::Commit, 0, 0});
    };
    auto set = [&ui, &click](int panel, int control, double value) {
        ui.SetCtrlVal(panel, control, value);
        click(panel, control);
    };
    // The processing unit's APIDs and the spacecraft's, so that frames reach the views.
    const int apid = (b & 0x80) ? 0x200 + (a & 0x3F) : (a & 0x1F);
    const int status = c.panel(PanelId::STATUS);
    set(status, STATUS::RAW_OFFSET.index, double(a) * 2 - 64);
    set(status, STATUS::RAW_LENGTH.index, double(b) * 2 - 64);
    set(status, STATUS::RAW_SWAP.index, double(a & 1));
    set(status, STATUS::APID_SELECT.index, (b & 0x40) ? 4095.0 : double(apid));
    if (a & 0x10) click(status, STATUS::ALL_APIDS.index);
    if (a & 0x20) click(status, STATUS::START_STOP.index);
    if (a & 0x40) click(status, STATUS::CLEAR_RECEIVE.index);
    for (PanelId id : {PanelId::RAW_APID1, PanelId::RAW_APID2}) {
        const int panel = c.panel(id);
        set(panel, RAW_APID1::APID_SELECT.index, double(apid));
        set(panel, RAW_APID1::RAW_OFFSET.index, double(b));
        set(panel, RAW_APID1::RAW_LENGTH.index, double(a) + 40);
        set(panel, RAW_APID1::RAW_SWAP.index, double(b & 1));
        if (b & 0x20) click(panel, RAW_APID1::CLEAR.index);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One console for the whole run (start-up reads every database), never destroyed: Qt's own
    // threads may still run when the process ends.
    static Harness& h = *new Harness;
    const orv::fuzz::InputScope input;
    orv::Console& c = *h.console;
    SocketBytes& socket = h.socket;
    Reader in{data, size};
    std::uint8_t op = 0, a = 0, b = 0;
    // A bounded script: each input is at most 64 steps.
    for (int step = 0; step < 64 && in.take(op); ++step) {
        switch (op % 10) {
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
            h.moc.accept();
            break;
        case 6:
            c.Tick();
            h.moc.accept();
            break;
        case 8: { // the MOC writes on the real link: a length, then bytes in pieces of any size
            if (!in.take(a) || !in.take(b)) break;
            const std::size_t n = std::min<std::size_t>(in.left, std::size_t(a) * 4);
            h.moc.write(in.data, n, 1 + std::size_t(b) * 2);
            in.data += n;
            in.left -= n;
            break;
        }
        case 9: // the MOC closes the real link
            h.moc.close();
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
    h.moc.accept();
    h.moc.close();
    h.console.afterInput();
    return 0;
}
