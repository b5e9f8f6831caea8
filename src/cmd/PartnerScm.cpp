/*
 * Checks a partner's SCM, renumbers its packets with the console's own sequence counts, sends it
 * on, and answers the partner. take loads the bytes, walkPackets validates or rewrites them in
 * place, and scanForHazards and send work on the result. After sending, the partner stays waiting
 * until arrSucceeded hands on the ARR; refuse ends the exchange with a console-built reply
 * instead. m_countsTaken records whether sequence counts must be given back if the SCM does not go
 * out.
 */
#include "cmd/PartnerScm.h"

#include "app/Configuration.h"
#include "app/RecordingFiles.h"
#include "app/Services.h"
#include "cmd/ArrHandler.h"
#include "cmd/CommandDecoder.h"
#include "cmd/CommandEncoder.h"
#include "cmd/CommandLinkPort.h"
#include "cmd/CommandVerification.h"
#include "cmd/Commanding.h"
#include "cmd/PartnerLink.h"
#include "cmd/ScmAssembler.h"
#include "cmd/ScmHeaderPanel.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace orv {

namespace {
constexpr std::size_t kHeaderBytes = 6;

// Swaps the two bytes of each 16-bit word; a second call restores the original order.
void exchangeWords(std::uint8_t* header) {
    for (std::size_t i = 0; i < kHeaderBytes; i += 2)
        std::swap(header[i], header[i + 1]);
}

unsigned byteSum(const std::uint8_t* bytes, std::size_t size) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; ++i)
        sum += bytes[i];
    return sum & 0xFF;
}
} // namespace

PartnerScm::PartnerScm(Services& services, Commanding& commanding, Road road)
    : m_services(services), m_commanding(commanding), m_road(road) {
    // Sized once: an SCM is never larger, so handling one allocates nothing for its bytes.
    m_scm.reserve(kScmMax);
    m_scratch.reserve(kScmMax);
    m_pending.reserve(Commanding::kPendingLimit);
}

// Drops blanks inside the 32-character field as well as those that pad it.
std::string PartnerScm::commandText(const std::uint8_t* scm, std::size_t size) {
    std::string text;
    for (std::size_t i = 100; i < std::min<std::size_t>(size, 132); ++i)
        if (scm[i] != ' ') text.push_back(char(scm[i]));
    return text;
}

void PartnerScm::take(const std::uint8_t* scm, std::size_t size) {
    size = std::min(size, kScmMax);
    m_scm.assign(scm, scm + size);
    m_received.fill(0);
    // A copy of the start as it arrived: walkPackets and send change m_scm, while replies must
    // carry the partner's own sequence number and header.
    std::copy_n(scm, std::min(size, m_received.size()), m_received.begin());
    m_receivedSize = std::min(size, m_received.size());
    m_pending.clear();
    m_countsTaken = false;
}

// CheckOnly changes nothing; the other walks write new counts and checksums into m_scm. A failure
// part way leaves the earlier packets rewritten and their counts taken, so the caller has to
// follow it with giveBackCounts.
PartnerScm::Prepared PartnerScm::walkPackets(Walk walk) {
    const bool exchanged = m_services.config().scmByteOrder != 0;
    const bool enableTimeSet = m_scm.size() > 29 && m_scm[29] == '2';
    const long packets =
        m_scm.size() >= kHeaderSize
            ? decimalValue(std::string_view(reinterpret_cast<const char*>(m_scm.data()) + 27, 2))
            : 0;
    if (m_scm.size() < kHeaderSize) return Prepared::Malformed;
    std::size_t at = kHeaderSize;
    for (long i = 0; i < packets; ++i) {
        // A packet that runs past the end of the SCM is not read, whatever its length says.
        if (at + kHeaderBytes > m_scm.size()) return Prepared::Malformed;
        std::uint8_t* packet = m_scm.data() + at;
        std::uint8_t header[kHeaderBytes];
        std::memcpy(header, packet, kHeaderBytes);
        if (exchanged) exchangeWords(header);
        // The length field holds the packet size less 7, header included: a field of 33 means 40
        // bytes.
        const std::size_t length = ((std::size_t(header[4]) << 8) | header[5]) + 7;
        const bool secondary = (header[0] & 0x08) != 0;
        // The checksum byte follows the six-byte primary header, or a further six bytes when the
        // secondary header flag is set.
        const std::size_t checksumAt = secondary ? 12 : 6;
        if (at + length > m_scm.size() || checksumAt >= length) return Prepared::Malformed;
        // The checksum byte makes a whole packet sum to 0 modulo 256. Stored SCMs skip this test
        // and get a fresh checksum below.
        if (walk != Walk::PrepareStored && byteSum(packet, length) != 0)
            return Prepared::BadChecksum;
        if (walk == Walk::PrepareStored && length > kStoredPacketMax) return Prepared::TooLong;
        if (walk != Walk::CheckOnly) {
            // The top two bits are kept; the 14 bits of the sequence count are cleared for the new
            // one.
            header[2] &= 0xC0;
            header[3] = 0;
            // Zeroed before summing, so the old checksum does not enter the new one.
            packet[checksumAt] = 0;
            unsigned count =
                m_commanding.takeCount(SequenceCounters::choose(secondary, enableTimeSet));
            // Set at once, so that a failure in a later packet still gives this count back.
            m_countsTaken = true;
            // Count 0x1234 puts 0x12 in the low six bits here and 0x34 in the next byte.
            header[2] |= std::uint8_t((count >> 8) & 0x3F);
            header[3] = std::uint8_t(count);
            if (exchanged) exchangeWords(header);
            std::memcpy(packet, header, kHeaderBytes);
            // The header must already be back in place and in the SCM's byte order. A sum of 0x3A
            // gives 0xC6, and a sum of 0 gives 0.
            packet[checksumAt] = std::uint8_t((0x100 - byteSum(packet, length)) & 0xFF);
            // Packets beyond the limit are still numbered, but are not entered for verification.
            if (m_pending.size() < Commanding::kPendingLimit)
                m_pending.push_back({CommandEncoder::hexText(packet, length), count});
        }
        at += length;
    }
    m_packetsEnd = at;
    return Prepared::Ready;
}

// Needs a walk that returned Ready, since m_packetsEnd marks where the packets stop. It works on a
// copy, so the bytes to be sent keep their order.
int PartnerScm::scanForHazards() {
    // The scan reads the headers in the console's order, whatever order the SCM holds them in.
    m_scratch.assign(m_scm.begin() + kHeaderSize, m_scm.begin() + std::ptrdiff_t(m_packetsEnd));
    if (m_services.config().scmByteOrder != 0) {
        std::size_t at = 0;
        while (at + kHeaderBytes <= m_scratch.size()) {
            exchangeWords(m_scratch.data() + at);
            // The length is read after the exchange, when its high byte comes first. The step is
            // at least 7, so the loop always advances.
            at += ((std::size_t(m_scratch[at + 4]) << 8) | m_scratch[at + 5]) + 7;
        }
    }
    return m_road.decoder.ScanScmForHazards(m_scratch.data(), m_scratch.size());
}

void PartnerScm::send(int writeTimeoutMs) {
    std::string_view number = m_road.header.nextMessageNumber();
    // The console's message number replaces the partner's before the text is made and the message
    // kept for a resend, so both show what was sent.
    std::copy(number.begin(), number.end(), m_scm.begin() + 10);
    m_road.header.showCounters();
    std::string text = ScmAssembler::messageText(m_scm.data(), m_scm.size());
    m_commanding.setLastMessage(m_scm, text);
    m_road.link.write(m_scm.data(), m_scm.size(), writeTimeoutMs);
    m_partnerWaiting = true;
    m_road.arr.messageSent();
    m_road.assembler.saveSent(m_scm.data(), m_scm.size());
    m_services.LogEvent(text, colors::Green);
    m_road.verification.addSentPackets(m_pending);
    m_pending.clear();
    // The counts now belong to a sent message, so a later giveBackCounts here must not return
    // them.
    m_countsTaken = false;
}

void PartnerScm::reply(std::string_view code, int timeoutMs) {
    PartnerReply r = buildPartnerReply(m_received.data(), m_receivedSize,
                                       RecordingFiles::timeTag(m_services.clock().now()), code);
    m_road.partner.writeToPartner(r.data(), r.size(), timeoutMs);
}

void PartnerScm::giveBackCounts() {
    // ReturnSequenceCounts also clears the pending list shared with the console's own commands, so
    // it is called only if this SCM took counts.
    if (m_countsTaken) m_road.verification.ReturnSequenceCounts();
    m_pending.clear();
    m_countsTaken = false;
}

void PartnerScm::letPartnerGo() {
    m_partnerWaiting = false;
    m_road.partner.releasePartner();
}

void PartnerScm::refuse(const std::string& text, std::string_view code, int timeoutMs) {
    m_services.LogEvent(text, colors::Red);
    int status = int(decimalValue(code));
    // Codes outside 104 to 108, such as 109 or 006, leave the last status unchanged.
    if (status >= 104 && status <= 108) m_road.arr.setLastStatus(status);
    // The reply goes to the current partner, so it must be written before letPartnerGo releases
    // it.
    reply(code, timeoutMs);
    giveBackCounts();
    letPartnerGo();
}

void PartnerScm::arrSucceeded(const std::uint8_t* arr) {
    // Without a waiting partner the ARR answers some other message and is not passed on. Otherwise
    // arr must hold kArrSize bytes.
    if (!m_partnerWaiting) return;
    m_road.partner.writeToPartner(arr, ArrHandler::kArrSize, kPartnerReplyMs);
    letPartnerGo();
}

void PartnerScm::makeCommandLineActive() {
    m_services.focus().makeCommandLineActive();
}

} // namespace orv
