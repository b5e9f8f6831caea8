#pragma once
// Reception of the telemetry stream: 298-byte frames put back together from partial reads,
// re-aligned on the frame marker when alignment is lost, relayed unchanged, then validated,
// counted, shown raw, recorded and handed to the page that decodes their APID.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

class QTimer;

namespace orv {

class MocLinks;
class RecordingFiles;
class Services;
class TcpClient;
class TelemetryGrace;
class TelemetryPackets;
class TelemetryRelayServer;
class TelemetryWatch;

// Where the bytes of the telemetry link come from: the socket, or a test's buffer.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual int read(char* buffer, int maxBytes) = 0; // count, or a negative error
    virtual std::int64_t available() const = 0;
};

class FrameReceiver {
  public:
    static constexpr int kFrameSize = 298;
    static constexpr int kBufferSize = 2048;
    static constexpr int kReadTimeoutMs = 2000;
    static constexpr std::uint8_t kMarker[4] = {0x01, 0x2A, 0x03, 0x40};

    using Decoder = std::function<void(const std::uint8_t* workingCopy)>;

    // Where a complete frame goes, and where the bytes come from after a read time-out.
    struct Road {
        TelemetryGrace& grace;
        TelemetryWatch& watch;
        TelemetryRelayServer& relay;
        RecordingFiles& recording;
        TelemetryPackets& packets;
        MocLinks& links;
    };

    FrameReceiver(Services& services, Road road);
    ~FrameReceiver();
    FrameReceiver(const FrameReceiver&) = delete;
    FrameReceiver& operator=(const FrameReceiver&) = delete;

    // Data ready on the telemetry link: one read step after another while bytes are there, so
    // every frame of a burst is processed. A frame start with fewer than the four marker bytes
    // waits up to the read time-out for the rest before it is judged.
    int dataReady(TcpClient& link);
    int dataReady(ByteSource& source);
    // The read time-out ran out with fewer than four bytes at a frame start: take them as they
    // are (the re-sync then discards them).
    int readTimedOut(ByteSource& source);
    // The telemetry link closed with `unread` bytes of it not taken: a frame it had begun is
    // dropped (said once, in yellow, with its length), so the next connection's first bytes
    // begin a frame of their own instead of completing this one.
    void linkClosed(std::int64_t unread);

    // The page that decodes an APID of the dispatch table; APIDs outside it are refused.
    bool setDecoder(int apid, Decoder decoder);

    // Forgets a partly assembled frame, so that the next bytes begin a new one: a recording
    // that ends inside a frame is not completed from the next file.
    void discardPartialFrame();

    int assembled() const { return m_assembled; }
    std::uint64_t framesProcessed() const { return m_frames; }

  private:
    int readOnce(ByteSource& source);
    bool resync(int& n);
    void processFrame();
    void armReadTimeout();
    void startNewFrame();

    Services& m_services;
    Road m_road;
    std::array<std::uint8_t, kBufferSize> m_read{};
    std::array<std::uint8_t, kBufferSize> m_frame{};
    int m_assembled = 0;
    int m_expected = 0;
    int m_lastRead = 0;
    std::uint64_t m_frames = 0;
    struct Dispatch {
        int apid;
        Decoder decoder;
    };
    std::array<Dispatch, 11> m_dispatch;
    std::unique_ptr<QTimer> m_readTimer;
};

} // namespace orv
