/*
 * Assembles 298-byte telemetry frames from whatever pieces the link delivers and passes each
 * complete one on. dataReady() repeats readOnce() while bytes are available; readOnce() checks the
 * marker at a frame start, appends to m_frame and calls processFrame() when the frame is full.
 * Inside a frame, m_assembled and m_expected add up to 298, and both return to 0 between frames. A
 * single-shot timer covers a frame start of fewer than four bytes.
 */
#include "link/FrameReceiver.h"

#include "app/RecordingFiles.h"
#include "app/Services.h"
#include "app/TelemetryGrace.h"
#include "app/TelemetryWatch.h"
#include "link/MocLinks.h"
#include "link/TelemetryRelayServer.h"
#include "rt/TcpClient.h"
#include "tlm/TelemetryPackets.h"
#include "ui/panels/Orval.h"

#include <QtCore/QTimer>
#include <algorithm>
#include <cstring>

namespace orv {

namespace {

// Borrows the client without owning it, so it is built on the stack for one call.
class TcpByteSource : public ByteSource {
  public:
    explicit TcpByteSource(TcpClient& c) : m_c(c) {}
    int read(char* buffer, int maxBytes) override { return m_c.read(buffer, maxBytes); }
    std::int64_t available() const override { return m_c.bytesAvailable(); }

  private:
    TcpClient& m_c;
};

// The constructor copies these by index, so their number must match the size of m_dispatch.
constexpr int kDispatchApids[11] = {512, 513, 514, 576, 577, 787, 11, 12, 13, 28, 30};

} // namespace

FrameReceiver::FrameReceiver(Services& services, Road road) : m_services(services), m_road(road) {
    for (std::size_t i = 0; i < m_dispatch.size(); ++i)
        m_dispatch[i].apid = kDispatchApids[i];
}

FrameReceiver::~FrameReceiver() = default;

bool FrameReceiver::setDecoder(int apid, Decoder decoder) {
    for (Dispatch& d : m_dispatch) {
        if (d.apid != apid) continue;
        d.decoder = std::move(decoder);
        return true;
    }
    return false;
}

int FrameReceiver::dataReady(TcpClient& link) {
    TcpByteSource source(link);
    return dataReady(source);
}

int FrameReceiver::dataReady(ByteSource& source) {
    int result = 0;
    while (source.available() > 0) {
        // The marker is judged on four bytes: a frame start that has not all of them yet waits
        // for the rest, up to the read time-out.
        if (m_assembled == 0 && source.available() < 4) {
            armReadTimeout();
            return result;
        }
        result = readOnce(source);
    }
    return result;
}

int FrameReceiver::readTimedOut(ByteSource& source) {
    // Bytes inside a frame need no marker, so only a frame start is handled here.
    if (m_assembled != 0 || source.available() <= 0) return 0;
    if (source.available() >= 4) return dataReady(source);
    return readOnce(source);
}

void FrameReceiver::armReadTimeout() {
    if (!m_readTimer) {
        m_readTimer = std::make_unique<QTimer>();
        m_readTimer->setSingleShot(true);
        QObject::connect(m_readTimer.get(), &QTimer::timeout, [this] {
            // The client is looked up when the timer fires, as the link may have been closed or
            // replaced meanwhile.
            TcpClient* link = m_road.links.telemetryClient();
            if (!link) return;
            TcpByteSource source(*link);
            readTimedOut(source);
        });
    }
    // A running timer is not restarted, so the wait counts from the first short arrival.
    if (!m_readTimer->isActive()) m_readTimer->start(kReadTimeoutMs);
}

// Moves the first marker found to the front of m_read and shortens n to match. With 298 bytes and
// the marker at index 10, n becomes 288. When no complete marker is found, n becomes 0 and the
// bytes are dropped.
bool FrameReceiver::resync(int& n) {
    for (int i = 0; i + 4 <= n; ++i) {
        if (std::memcmp(&m_read[i], kMarker, 4) != 0) continue;
        std::memmove(&m_read[0], &m_read[i], std::size_t(n - i));
        n -= i;
        return true;
    }
    n = 0;
    return false;
}

int FrameReceiver::readOnce(ByteSource& source) {
    if (m_readTimer) m_readTimer->stop();
    m_road.grace.countRead();

    if (m_expected == 0) m_expected = kFrameSize;
    int n = source.read(reinterpret_cast<char*>(m_read.data()), m_expected);
    m_lastRead = n;
    if (n <= 0) {
        m_services.LogEvent("TCP read error: " + std::to_string(n) + " bytes read", colors::Yellow);
        return -1;
    }
    // m_expected equals the full size only at a frame start; later pieces are appended without a
    // marker check.
    if (m_expected == kFrameSize && (n < 4 || std::memcmp(m_read.data(), kMarker, 4) != 0)) {
        m_services.LogEvent("LOST SYNC WITH MOC, ATTEMPTING RE_SYNC YELLOW", colors::Yellow);
        if (!resync(n)) {
            m_services.LogEvent("RE-SYNC WITH MOC FAILED RED", colors::Red);
            return -1;
        }
        m_services.LogEvent("RE-SYNC OK YELLOW", colors::Yellow);
    }
    std::memcpy(&m_frame[std::size_t(m_assembled)], m_read.data(), std::size_t(n));
    m_assembled += n;
    if (m_assembled < kFrameSize) {
        // Asking only for the remainder keeps the next frame's bytes out of this one: after 288
        // bytes the next read takes at most 10.
        m_expected -= n;
        return 0;
    }
    processFrame();
    return 0;
}

void FrameReceiver::processFrame() {
    const std::uint8_t* frame = m_frame.data();
    ++m_frames;
    m_road.watch.telemetryFrameArrived();
    // The relay gets the frame before it is validated, so clients also receive frames that
    // validation may reject.
    m_road.relay.relayFrame(frame, kFrameSize);

    UserInterface& ui = m_services.ui();
    ui.SetCtrlVal(ui::STATUS::BYTE_COUNT, double(kFrameSize));

    Spacecraft s = frame[6] == 0xEA   ? Spacecraft::A
                   : frame[6] == 0xEB ? Spacecraft::B
                                      : Spacecraft::None;
    RecordingFiles& files = m_road.recording;
    // An unrecognised byte 6 leaves the current files alone. The switch precedes frameReceived(),
    // so that call already finds the new spacecraft set.
    if (s != Spacecraft::None && s != files.spacecraft()) files.switchSpacecraft(s);
    files.frameReceived();

    TelemetryPackets& packets = m_road.packets;
    int apid = packets.validate(frame);
    if (apid >= 512) m_road.watch.idpuPacketArrived();
    int selector = int(ui.GetCtrlNumber(ui::STATUS::APID_SELECT));
    // Selector 4095 shows a frame whatever its APID.
    if (selector == apid || selector == 4095) packets.showReceivedFrame(frame);
    packets.countPacket(apid);
    for (Dispatch& d : m_dispatch) {
        if (d.apid != apid) continue;
        if (d.decoder) d.decoder(packets.workingCopy());
        break;
    }
    startNewFrame();
}

void FrameReceiver::startNewFrame() {
    // The next frame starts from clean buffers.
    discardPartialFrame();
}

void FrameReceiver::discardPartialFrame() {
    m_read.fill(0);
    m_frame.fill(0);
    // With both counters at 0, readOnce() asks for a whole frame again and checks its marker.
    m_assembled = 0;
    m_expected = 0;
}

void FrameReceiver::linkClosed(std::int64_t unread) {
    // A pending time-out would otherwise judge the first bytes of the next connection too early.
    if (m_readTimer) m_readTimer->stop();
    // Counts bytes already assembled and those still unread: 200 and 50 are reported as 250. A
    // negative unread count is taken as 0.
    std::int64_t partial = m_assembled + std::max<std::int64_t>(unread, 0);
    if (partial > 0)
        m_services.LogEvent("Telemetry link closed in the middle of a frame: " +
                                std::to_string(partial) + " bytes discarded",
                            colors::Yellow);
    startNewFrame();
}

} // namespace orv
