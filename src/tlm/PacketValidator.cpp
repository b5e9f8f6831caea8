/*
 * Prepares each frame for decoding and keeps the counts of illegal APIDs and bad checksums.
 * validate() copies the frame, puts its bytes in order, reads the APID and only then tests class
 * and checksum. The working copy is overwritten by the next call. Log lines wait for the grace
 * count, while the illegal count moves from the start.
 */
#include "tlm/PacketValidator.h"

#include "app/Services.h"
#include "app/TelemetryGrace.h"
#include "tlm/ApidCounters.h"
#include "tlm/RawViews.h"
#include "ui/panels/Orval.h"

#include <cstdio>
#include <cstring>

namespace orv {

ApidClass PacketValidator::classOf(int apid) {
    if (apid >= 0 && apid <= 255) return ApidClass::Spacecraft;
    if (apid >= 512 && apid <= 639) return ApidClass::ProcessingUnit;
    if (apid >= 768 && apid <= 895) return ApidClass::Partner;
    return ApidClass::Illegal;
}

bool PacketValidator::swapsBody(int apid) {
    return apid == 577 || apid == 11 || apid == 12 || apid == 13 || apid == 28 || apid == 30;
}

void PacketValidator::swapWords(std::uint8_t* bytes, int words) {
    for (int i = 0; i < words; ++i)
        std::swap(bytes[2 * i], bytes[2 * i + 1]);
}

void PacketValidator::clearAllBadChecksums() {
    m_bad.fill(0);
    m_badTotal = 0;
}

// The frame must hold kFrameSize bytes. Both swaps end exactly at its end: 26 + 2 * 136 = 298 and
// 36 + 2 * 131 = 298.
int PacketValidator::validate(const std::uint8_t* frame) {
    std::memcpy(m_work.data(), frame, kFrameSize);
    if (m_services.config().packetByteOrder != 0) swapWords(&m_work[kPacketOffset], 136);
    // Eleven bits, so 0 to 2047: bytes 0x41 and 0x02 give 2 * 256 + 65 = 577.
    int apid = (m_work[27] & 7) * 256 + m_work[26];
    if (swapsBody(apid)) swapWords(&m_work[36], 131);

    if (classOf(apid) == ApidClass::Illegal) {
        reportIllegal(apid);
        apid = 0;
    }
    if (apid == kAllApids || apid <= 127) return apid;
    // The packet's bytes must add up to 0 modulo 256; swapping does not alter the sum.
    std::uint8_t sum = 0;
    for (int i = kPacketOffset; i < kFrameSize; ++i)
        sum = std::uint8_t(sum + m_work[std::size_t(i)]);
    if (sum == 0) return apid;
    reportBadChecksum(apid);
    return apid;
}

void PacketValidator::reportIllegal(int apid) {
    ++m_illegal;
    bool report = m_grace.reached();
    std::snprintf(m_text, sizeof m_text, "ERROR! APID %03X IS ILLEGAL!", apid);
    if (report) m_services.LogEvent(m_text, colors::Red);
    m_counters.showIllegal(report);
}

void PacketValidator::reportBadChecksum(int apid) {
    UserInterface& ui = m_services.ui();
    int selector = int(ui.GetCtrlNumber(ui::STATUS::APID_SELECT));
    std::size_t a = std::size_t(apid);
    // Counts move only while the selector shows this APID or all of them.
    if (selector == apid) {
        ++m_bad[a];
        ++m_badTotal;
        ui.SetCtrlVal(ui::STATUS::BAD_CKSUM, double(m_bad[a]));
    } else if (selector == kAllApids) {
        ++m_bad[a];
        ++m_badTotal;
        ui.SetCtrlVal(ui::STATUS::BAD_CKSUM, double(m_badTotal));
    }
    m_views.showBadChecksums(apid, m_bad[a]);
    std::snprintf(m_text, sizeof m_text, "BAD CHECKSUM APID %03X", apid);
    if (m_grace.reached()) m_services.LogEvent(m_text, colors::Red);
}

} // namespace orv
