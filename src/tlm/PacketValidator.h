#pragma once
// The first step of every complete frame: the working copy in the byte order the decoders
// expect, the APID and its class, and the packet checksum, with the bad-checksum counts.

#include <array>
#include <cstdint>

namespace orv {

class ApidCounters;
class RawViews;
class Services;
class TelemetryGrace;

enum class ApidClass { Spacecraft, ProcessingUnit, Partner, Illegal };

class PacketValidator {
  public:
    static constexpr int kFrameSize = 298;
    static constexpr int kPacketOffset = 26;
    static constexpr int kApidCount = 2048;
    static constexpr int kAllApids = 4095;

    PacketValidator(Services& services, const TelemetryGrace& grace, ApidCounters& counters,
                    RawViews& views)
        : m_services(services), m_grace(grace), m_counters(counters), m_views(views) {}

    static ApidClass classOf(int apid);
    // APIDs whose words from frame offset 36 on are swapped once more for their decoders.
    static bool swapsBody(int apid);
    static void swapWords(std::uint8_t* bytes, int words);

    // Makes the working copy of the frame; returns its APID, or 0 for an illegal one.
    int validate(const std::uint8_t* frame);
    const std::uint8_t* workingCopy() const { return m_work.data(); }

    int badChecksums(int apid) const { return m_bad[std::size_t(apid & (kApidCount - 1))]; }
    int badChecksumTotal() const { return m_badTotal; }
    void clearBadChecksums(int apid) { m_bad[std::size_t(apid & (kApidCount - 1))] = 0; }
    void clearAllBadChecksums();
    int illegalCount() const { return m_illegal; }

  private:
    void reportIllegal(int apid);
    void reportBadChecksum(int apid);

    Services& m_services;
    const TelemetryGrace& m_grace;
    ApidCounters& m_counters;
    RawViews& m_views;
    std::array<std::uint8_t, kFrameSize> m_work{};
    std::array<int, kApidCount> m_bad{};
    int m_badTotal = 0;
    int m_illegal = 0;
    char m_text[48] = {};
};

} // namespace orv
