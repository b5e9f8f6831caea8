#include "tools/decode/RecordingDecoder.h"

#include "console/Console.h"
#include "ui/panels/Orval.h"

#include <cstdio>
#include <filesystem>

namespace orv::decode {

namespace {

constexpr int kFrameSize = FrameReceiver::kFrameSize;
constexpr int kPacketOffset = 26;

// The recording as the telemetry link: it offers its bytes until a frame is complete, so that
// the caller sees the pages after every frame, as an operator would between two arrivals.
class RecordingSource : public ByteSource {
  public:
    RecordingSource(std::FILE* file, std::uint64_t size, const FrameReceiver& receiver)
        : m_file(file), m_size(size), m_receiver(receiver) {}

    int read(char* buffer, int maxBytes) override {
        const std::uint64_t left = m_size - m_pos;
        const std::size_t want =
            std::size_t(std::min<std::uint64_t>(std::uint64_t(maxBytes), left));
        const std::size_t got = std::fread(buffer, 1, want, m_file);
        if (got < want) m_size = m_pos + got; // the file got shorter while it was read
        m_pos += got;
        return int(got);
    }
    std::int64_t available() const override {
        if (m_receiver.framesProcessed() != m_framesAtStep) return 0;
        return std::int64_t(m_size - m_pos);
    }

    void beginStep() { m_framesAtStep = m_receiver.framesProcessed(); }
    const std::uint64_t& position() const { return m_pos; }
    std::uint64_t left() const { return m_size - m_pos; }

  private:
    std::FILE* m_file;
    std::uint64_t m_size;
    const FrameReceiver& m_receiver;
    std::uint64_t m_pos = 0;
    std::uint64_t m_framesAtStep = 0;
};

unsigned word(const std::uint8_t* packet, int o) {
    return packet[o] | unsigned(packet[o + 1]) << 8;
}

std::string bytes(std::uint64_t n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

} // namespace

// Start-up's popups, kept to say why the console could not start; afterwards every dialog is
// answered with no, nothing or cancel, as nobody is there to answer it.
class RecordingDecoder::StartupDialogs : public SilentDialogs {
  public:
    std::string said;
    void message(std::string_view title, std::string_view text) override {
        said += std::string(title) + ": " + std::string(text) + "\n";
    }
    FileSelection selectFile(std::string_view directory, std::string_view pattern,
                             std::string_view title, bool, std::string_view suggested) override {
        said += std::string(title) + ": " + std::string(directory) + "/" +
                std::string(suggested.empty() ? pattern : suggested) + " not found\n";
        return {};
    }
};

RecordingDecoder::RecordingDecoder() : m_dialogs(std::make_unique<StartupDialogs>()) {}
RecordingDecoder::~RecordingDecoder() = default;

bool RecordingDecoder::start(const std::string& missionDir, std::string& error) {
    if (!m_scratch.make(missionDir, error)) return false;
    m_console = std::make_unique<Console>(
        ConsoleEnvironment{*m_dialogs, m_clock, m_resources, m_scratch.dir().string(), true, 0});
    m_console->eventLog().addListener([this](Rgb, std::string_view line) {
        if (!m_sinks || !m_sinks->log) return;
        // A frame being processed is named by its first byte, anything else by the bytes read.
        const auto assembled = std::uint64_t(m_console->frames().assembled());
        const bool inFrame = m_position && assembled > 0 && *m_position >= assembled;
        m_sinks->log(inFrame ? *m_position - assembled : m_readOffset, line);
    });
    if (auto status = m_console->start()) {
        error = "the console could not start on " + missionDir + " (exit status " +
                std::to_string(*status) + ")\n" + m_dialogs->said;
        return false;
    }
    // Every APID passes the status panel's selector, so that every bad checksum is counted.
    m_console->ui().SetCtrlVal(ui::STATUS::APID_SELECT, 4095.0);
    return true;
}

bool RecordingDecoder::decodeFile(const std::string& path, const Sinks& sinks, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "cannot read " + path + ": not a file";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::vector<char> buffer(1 << 20);
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    if (size < 0) {
        std::fclose(file);
        error = "cannot read " + path;
        return false;
    }

    FrameReceiver& receiver = m_console->frames();
    PacketValidator& validator = m_console->packets().validator();
    RecordingSource source(file, std::uint64_t(size), receiver);
    m_sinks = &sinks;
    m_position = &source.position();
    auto damage = [&](std::uint64_t offset, std::string what) {
        if (sinks.damage) sinks.damage(Damage{offset, std::move(what)});
    };

    std::uint64_t frames = 0, lastEnd = 0;
    while (source.left() > 0) {
        source.beginStep();
        m_readOffset = source.position();
        const std::uint64_t before = receiver.framesProcessed();
        const int illegalBefore = validator.illegalCount();
        const int badBefore = validator.badChecksumTotal();
        // Fewer than the four marker bytes at a frame start: the console takes them once its
        // read time-out has passed, which for a file is now.
        if (receiver.assembled() == 0 && source.left() < 4)
            receiver.readTimedOut(source);
        else
            receiver.dataReady(source);
        if (receiver.framesProcessed() == before) continue;

        const std::uint64_t end = source.position();
        const std::uint64_t begin = end - kFrameSize;
        if (begin > lastEnd)
            damage(lastEnd, bytes(begin - lastEnd) + " without a frame marker skipped");
        lastEnd = end;
        ++frames;

        DecodedFrame f;
        f.offset = begin;
        f.work = m_console->packets().workingCopy();
        const std::uint8_t* packet = f.work + kPacketOffset;
        f.apid = int(word(packet, 0) & 0x7FF);
        f.illegal = validator.illegalCount() != illegalBefore;
        f.badChecksum = validator.badChecksumTotal() != badBefore;
        f.sequence = int(word(packet, 2) & 0x3FFF);
        f.spacecraft = m_console->recording().spacecraft();
        f.seconds =
            (long long)(word(packet, 6)) * 65536 + word(packet, 8) + m_console->config().timeOffset;
        // The fraction lies in the words the validator swaps once more for some APIDs.
        f.fraction = PacketValidator::swapsBody(f.apid) ? unsigned(packet[10]) << 8 | packet[11]
                                                        : word(packet, 10);
        if (sinks.frame) sinks.frame(f);
    }

    const std::uint64_t end = source.position();
    const std::uint64_t partial = std::uint64_t(receiver.assembled());
    if (frames == 0 && end > 0) {
        damage(0, "no frame marker in its " + bytes(end) + ": not a telemetry recording");
    } else if (end - partial > lastEnd) {
        damage(lastEnd, bytes(end - partial - lastEnd) + " without a frame marker skipped");
    }
    if (partial > 0) {
        damage(end - partial, "the last frame is incomplete: " + std::to_string(partial) + " of " +
                                  std::to_string(kFrameSize) + " bytes");
        receiver.discardPartialFrame();
    }
    m_sinks = nullptr;
    m_position = nullptr;
    std::fclose(file);
    return true;
}

} // namespace orv::decode
