/*
 * Plays the far end of the console's command link: SCMs come in over TCP, are checked, and the
 * packets of good ones go to the simulated instrument, while ARRs go back. Bytes collect in
 * m_buffer until bytesArrived() can cut off a whole SCM for answer(), which judges it and builds
 * the reply. One connection counts at a time, m_link, and both replies and timer-driven heartbeats
 * leave through send(). commandOption() fills the options the port is constructed with.
 */
#include "tools/mocsim/CommandPort.h"

#include "tools/mocsim/ConsoleConnection.h"
#include "tools/mocsim/ScmCheck.h"

#include <QtNetwork/QHostAddress>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace orv::sim {

// Fields the SCM is too short to supply keep their defaults; a heartbeat passes no SCM at all and
// so carries number 0000 and blanks in bytes 30 to 61.
ArrBytes buildArr(const std::uint8_t* scm, std::size_t size, int status) {
    ArrBytes a;
    a.fill(' ');
    std::memcpy(a.data(), "ARR-000055", 10);
    std::memcpy(a.data() + 10, "0000", 4);
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // Year, day of the year counted from 1, and time make 13 digits: 12:34:56 UTC on 1 March 2023
    // gives 2023060123456.
    char tag[32];
    std::snprintf(tag, sizeof tag, "%04d%03d%02d%02d%02d", utc.tm_year + 1900, utc.tm_yday + 1,
                  utc.tm_hour, utc.tm_min, utc.tm_sec);
    std::memcpy(a.data() + 14, tag, 13);
    char code[8];
    std::snprintf(code, sizeof code, "%03d", status % 1000);
    std::memcpy(a.data() + 27, code, 3);
    std::memset(a.data() + 62, 0, 7);
    if (scm && size >= 14) std::memcpy(a.data() + 10, scm + 10, 4);
    if (scm && size >= 132) std::memcpy(a.data() + 30, scm + 100, 32);
    if (scm && size >= kScmHeaderSize + 6) std::memcpy(a.data() + 62, scm + kScmHeaderSize, 6);
    a[68] = 0;
    return a;
}

CommandPort::CommandPort(CommandOptions options, InstrumentCommands& instrument)
    : m_o(std::move(options)), m_instrument(instrument) {
    m_instrument.dropNext(m_o.dropCommands);
    QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
    QObject::connect(&m_heartbeat, &QTimer::timeout, this,
                     [this] { send(buildArr(nullptr, 0, 4)); });
}

bool CommandPort::start() {
    QHostAddress address(QString::fromStdString(m_o.listen));
    if (address.isNull() || !m_server.listen(address, quint16(m_o.port))) {
        std::fprintf(stderr, "orvalet-mocsim: cannot listen for commands on %s:%d\n",
                     m_o.listen.c_str(), m_o.port);
        return false;
    }
    std::printf("MOCSIM command port listening on %s:%d\n", m_o.listen.c_str(),
                int(m_server.serverPort()));
    std::fflush(stdout);
    if (m_o.heartbeatMs > 0) m_heartbeat.start(m_o.heartbeatMs);
    return true;
}

void CommandPort::accept() {
    while (QTcpSocket* s = m_server.nextPendingConnection()) {
        // A console that reconnects has sent its last SCM on the connection it left; that SCM is
        // answered before the new connection takes over, however late this turn comes.
        if (m_link) {
            m_link->waitForReadyRead(0);
            bytesArrived();
        }
        replaceConsoleConnection(m_link, s, this);
        // Half an SCM from the old connection must not become the start of the new one's first
        // message.
        m_buffer.clear();
        QObject::connect(s, &QTcpSocket::readyRead, this, [this] { bytesArrived(); });
        QObject::connect(s, &QTcpSocket::disconnected, this, [this, s] {
            // A replaced socket may report its end late, when m_link already names its successor,
            // which must stay.
            if (m_link == s) m_link = nullptr;
            s->deleteLater();
        });
        if (!m_o.quiet) std::printf("MOCSIM command link connected\n");
        std::fflush(stdout);
    }
}

void CommandPort::bytesArrived() {
    if (!m_link) return;
    QByteArray data = m_link->readAll();
    m_buffer.insert(m_buffer.end(), data.begin(), data.end());
    // TCP keeps no message borders: one arrival may hold part of an SCM or several, so whole ones
    // are cut off until only a part is left.
    while (m_buffer.size() >= kScmPrefixSize) {
        std::size_t whole = announcedScmSize(m_buffer.data());
        if (whole < kScmHeaderSize || whole > kScmLargest) {
            // No length to go by: everything buffered is answered as one bad message.
            answer(m_buffer.data(), std::min(m_buffer.size(), kScmHeaderSize));
            m_buffer.clear();
            return;
        }
        if (m_buffer.size() < whole) return; // the rest is on its way
        answer(m_buffer.data(), whole);
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + long(whole));
    }
}

void CommandPort::answer(const std::uint8_t* scm, std::size_t size) {
    ScmVerdict verdict = checkScm(scm, size);
    ++m_received;
    if (verdict.status == 0)
        for (const TcPacket& p : verdict.packets)
            m_instrument.execute(scm + p.offset, p.size);
    // A forced status changes the reply alone: a good SCM has been executed by now even if it is
    // then answered with an error, and a bad one is not executed even if answered with 0.
    int status = m_o.forcedStatus >= 0 ? m_o.forcedStatus : verdict.status;
    {
        // Every SCM is reported, also with --quiet: it is what the console sent.
        std::string number =
            size >= 14 ? std::string(reinterpret_cast<const char*>(scm) + 10, 4) : "----";
        std::printf("MOCSIM SCM %lu: number %s, %zu bytes, %zu packets, status %d%s\n", m_received,
                    number.c_str(), size, verdict.packets.size(), status,
                    m_o.noArr ? " (not answered)" : "");
    }
    std::fflush(stdout);
    if (m_o.noArr) return;
    // Built now, also for a late reply, since scm points into m_buffer, whose bytes are erased
    // once this returns; the timer's lambda holds its own copy.
    ArrBytes arr = buildArr(scm, size, status);
    if (m_o.arrDelayMs > 0)
        QTimer::singleShot(m_o.arrDelayMs, this, [this, arr] { send(arr); });
    else
        send(arr);
}

void CommandPort::send(const ArrBytes& arr) {
    // A heartbeat or a delayed ARR may come due with no console connected, and is then dropped.
    if (!m_link || m_link->state() != QAbstractSocket::ConnectedState) return;
    m_link->write(reinterpret_cast<const char*>(arr.data()), qint64(arr.size()));
}

} // namespace orv::sim

namespace orv::sim {

const char* const kCommandHelp =
    R"(Command port (SCMs in, ARRs out; accepted commands reach the simulated instrument):
  --command-port N       command port (default: line 3 of the mission's configuration, else
                         16002; 0 lets the system choose; the port is printed)
  --heartbeat-ms N       a heartbeat ARR (status 004) every N ms (default 5000; 0: none)
  --arr-delay-ms N       answer every SCM N ms late
  --no-arr               never answer an SCM
  --arr-status N         answer every SCM with status N instead of the judged one
  --drop-commands N      the first N good commands are lost on board (not counted)
)";

// Returns 1 when the argument was taken, 0 when it is not one of these options and -1 when its
// value is missing; i is left on the value that was read.
int commandOption(int argc, char** argv, int& i, CommandOptions& o) {
    std::string a = argv[i];
    auto number = [&](int& into) {
        if (i + 1 >= argc) {
            std::fprintf(stderr, "orvalet-mocsim: %s needs a value\n", a.c_str());
            return -1;
        }
        into = std::atoi(argv[++i]);
        return 1;
    };
    if (a == "--command-port") return number(o.port);
    if (a == "--heartbeat-ms") return number(o.heartbeatMs);
    if (a == "--arr-delay-ms") return number(o.arrDelayMs);
    if (a == "--arr-status") return number(o.forcedStatus);
    if (a == "--drop-commands") {
        int n = 0;
        int r = number(n);
        // A plain cast would turn -1 into more than four thousand million dropped commands.
        o.dropCommands = unsigned(n < 0 ? 0 : n);
        return r;
    }
    if (a == "--no-arr") {
        o.noArr = true;
        return 1;
    }
    return 0;
}

} // namespace orv::sim
