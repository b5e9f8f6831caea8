/*
 * Serves telemetry frames to one console at a time, driven by Qt's event loop. A new connection
 * resets the pacing and starts a timer; each tick runs pump(), which compares the frames sent on
 * the link with the number due, takes frames from nextFrame() and passes them to sendFrame().
 * Frames come from a recording or from the housekeeping model. When read sizes are set,
 * sendFrame() only queues the bytes, and sendChunks() writes them piece by piece on a second timer
 * while pump() waits for the queue to empty.
 */
#include "tools/mocsim/MocSimulator.h"

#include "tools/mocsim/ConsoleConnection.h"
#include "tools/mocsim/PacketOrder.h"
#include "tools/mocsim/ReplayFile.h"

#include <QtNetwork/QHostAddress>
#include <chrono>
#include <cstdio>
#include <fstream>

namespace orv::sim {

namespace {
// 1 MiB, roughly 3500 frames of 298 bytes. At rate 0 nothing else bounds the loop in pump() when
// no frame limit is set, so unsent output would grow without end.
constexpr qint64 kOutputHighWater = 1 << 20;
} // namespace

MocSimulator::MocSimulator(Options options) : m_o(std::move(options)), m_model(m_o.randomStart) {
    // nextFrame() takes the slot modulo the length of the mix, so the list must not be empty.
    if (m_o.apids.empty()) m_o.apids.assign(std::begin(kDefaultMix), std::end(kDefaultMix));
    QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { pump(); });
    m_chunkTimer.setSingleShot(true);
    QObject::connect(&m_chunkTimer, &QTimer::timeout, this, [this] { sendChunks(); });
}

bool MocSimulator::start() {
    if (!m_o.mission.empty()) {
        bool databases = m_model.load(m_o.mission);
        if (!m_o.quiet)
            std::printf("MOCSIM housekeeping from %s (%zu points)\n",
                        databases ? "the mission databases" : "the built-in model",
                        m_model.pointCount());
    } else {
        m_model.load(".");
    }
    if (!m_o.replay.empty()) {
        std::ifstream in(m_o.replay, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "orvalet-mocsim: cannot read %s\n", m_o.replay.c_str());
            return false;
        }
        ReplayFrames read = readReplayFrames(in);
        m_replay = std::move(read.frames);
        if (read.trailingBytes != 0)
            std::fprintf(stderr,
                         "orvalet-mocsim: %s ends in %zu bytes of a partial frame, left out\n",
                         m_o.replay.c_str(), read.trailingBytes);
    }
    QHostAddress address(QString::fromStdString(m_o.listen));
    if (address.isNull() || !m_server.listen(address, quint16(m_o.port))) {
        std::fprintf(stderr, "orvalet-mocsim: cannot listen on %s:%d\n", m_o.listen.c_str(),
                     m_o.port);
        return false;
    }
    // The port is asked of the server, because with port 0 the system chose it; flushing lets a
    // waiting script read it at once.
    std::printf("MOCSIM listening on %s:%d\n", m_o.listen.c_str(), int(m_server.serverPort()));
    std::fflush(stdout);
    return true;
}

void MocSimulator::accept() {
    while (QTcpSocket* s = m_server.nextPendingConnection()) {
        replaceConsoleConnection(m_link, s, this);
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QObject::connect(s, &QTcpSocket::readyRead, this, [this] { linesArrived(); });
        QObject::connect(s, &QTcpSocket::bytesWritten, this, [this](qint64) {
            if (m_o.rate == 0) pump();
        });
        QObject::connect(s, &QTcpSocket::disconnected, this, [this, s] {
            // A replaced socket may report its end after a newer one has taken over, and must not
            // clear the newer link.
            if (m_link == s) m_link = nullptr;
            s->deleteLater();
            if (!m_o.quiet) std::printf("MOCSIM console disconnected\n");
            std::fflush(stdout);
        });
        // The count, the due number and the clock start together, since pump() compares them;
        // m_sent and the replay position run on across connections.
        m_sentOnLink = 0;
        m_due = 0;
        m_clock.restart();
        if (!m_o.quiet) std::printf("MOCSIM console connected\n");
        std::fflush(stdout);
        m_timer.start(m_o.rate > 0 && m_o.rate < 200 ? 5 : 1);
        pump();
    }
}

bool MocSimulator::nextFrame(Frame& frame) {
    if (m_o.frames != 0 && m_sent >= m_o.frames) return false;
    if (!m_replay.empty()) {
        if (m_replayAt >= m_replay.size()) {
            if (!m_o.loop) return false;
            m_replayAt = 0;
        }
        frame = m_replay[m_replayAt++];
        return true;
    }
    // A recording without one whole frame sends nothing, rather than falling back to the model.
    if (m_o.replay.size()) return false;
    // The cycles and the two faults below go by n, while the mix and the spacecraft switch go by
    // m_sent. With --first-frame 100 and --bad-checksum-every 10, the very first frame is spoiled.
    std::uint64_t n = m_sent + m_o.firstFrame;
    if (m_o.switchAfter != 0 && m_sent == m_o.switchAfter)
        m_o.spacecraft = m_o.spacecraft == 0xEA ? 0xEB : 0xEA;
    int apid = m_o.apids[std::size_t(m_sent % m_o.apids.size())];
    // The unit's reports take the slots they are due in: a table dump asked for any slot but
    // housekeeping's, a message or the event packet the slots of the unit's reports.
    if (reports) apid = reports->apidFor(apid);
    std::int64_t onboard = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    m_model.build(frame, apid, m_o.spacecraft, n, onboard);
    // 500 is 0x1F4, so the low byte F4 goes first and then 09, the high bits with the CCSDS
    // secondary header flag. This has to precede seal(), so that the frame is sealed with the
    // changed header.
    if (m_o.illegalApidEvery != 0 && n % m_o.illegalApidEvery == 0) {
        // APID 500 lies between the spacecraft's and the processing unit's ranges.
        frame[26] = 500 & 0xFF;
        frame[27] = std::uint8_t(0x08 | (500 >> 8));
        apid = 500;
    }
    toWireOrder(frame, apid, m_o.byteOrder != 0);
    seal(frame);
    if (m_o.badChecksumEvery != 0 && n % m_o.badChecksumEvery == 0) frame[kFrameSize - 1] ^= 0x5A;
    return true;
}

void MocSimulator::sendFrame(const Frame& frame) {
    std::uint64_t n = m_sent + 1;
    bool stray = m_o.strayEvery != 0 && n % m_o.strayEvery == 0;
    if (m_o.readSizes.empty()) {
        if (stray) {
            std::vector<char> bytes(std::size_t(m_o.strayCount), char(m_strayValue));
            m_link->write(bytes.data(), qint64(bytes.size()));
        }
        m_link->write(reinterpret_cast<const char*>(frame.data()), kFrameSize);
    } else {
        // Stray bytes shift the cuts: with sizes 100,100,98 and 5 strays, the 303 bytes go out as
        // 100, 100, 98 and 5.
        if (stray)
            m_chunkQueue.insert(m_chunkQueue.end(), std::size_t(m_o.strayCount),
                                std::uint8_t(m_strayValue));
        m_chunkQueue.insert(m_chunkQueue.end(), frame.begin(), frame.end());
    }
    ++m_sent;
    ++m_sentOnLink;
}

void MocSimulator::sendChunks() {
    if (!m_link) {
        m_chunkQueue.clear();
        return;
    }
    if (m_chunkQueue.empty()) return;
    int size = m_o.readSizes[m_chunkIndex++ % m_o.readSizes.size()];
    std::size_t take = std::min<std::size_t>(std::size_t(std::max(1, size)), m_chunkQueue.size());
    m_link->write(reinterpret_cast<const char*>(m_chunkQueue.data()), qint64(take));
    m_link->flush();
    m_chunkQueue.erase(m_chunkQueue.begin(), m_chunkQueue.begin() + std::ptrdiff_t(take));
    if (!m_chunkQueue.empty())
        m_chunkTimer.start(m_o.chunkDelayMs);
    else {
        m_chunkIndex = 0;
        if (m_o.closeAfter != 0 && m_sentOnLink >= m_o.closeAfter) closeLink();
    }
}

void MocSimulator::closeLink() {
    if (!m_link) return;
    if (!m_o.quiet)
        std::printf("MOCSIM closing the link after %llu frames\n",
                    (unsigned long long)m_sentOnLink);
    std::fflush(stdout);
    // Qt still sends pending output before it closes; m_link stays set until the disconnected
    // handler runs, so pump() checks the state too.
    m_link->disconnectFromHost();
}

void MocSimulator::pump() {
    if (!m_link || m_link->state() != QAbstractSocket::ConnectedState) return;
    if (!m_o.readSizes.empty() && (!m_chunkQueue.empty() || m_chunkTimer.isActive())) return;
    if (m_o.closeAfter != 0 && m_sentOnLink >= m_o.closeAfter) return;
    // Elapsed time sets the pace, not ticks, so late ticks are made up: at rate 10, after 0.25 s,
    // 2.5 are due and three frames have gone.
    if (m_o.rate > 0) m_due = m_o.rate * double(m_clock.nsecsElapsed()) / 1e9;
    Frame frame;
    while (m_link && (m_o.rate == 0 || double(m_sentOnLink) < m_due) &&
           m_link->bytesToWrite() < kOutputHighWater) {
        if (!nextFrame(frame)) break;
        sendFrame(frame);
        if (!m_o.readSizes.empty()) {
            sendChunks();
            return;
        }
        if (m_o.closeAfter != 0 && m_sentOnLink >= m_o.closeAfter) {
            m_link->flush();
            closeLink();
            return;
        }
    }
}

void MocSimulator::linesArrived() {
    if (!m_link) return;
    QByteArray bytes = m_link->readAll();
    m_textBuffer.append(bytes.constData(), std::size_t(bytes.size()));
    std::size_t nl;
    // An unfinished line stays in the buffer until its newline arrives in a later read.
    while ((nl = m_textBuffer.find('\n')) != std::string::npos) {
        std::string line = m_textBuffer.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::printf("MOCSIM received: %s\n", line.c_str());
        m_textBuffer.erase(0, nl + 1);
    }
    std::fflush(stdout);
}

} // namespace orv::sim
