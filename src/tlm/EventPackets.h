#pragma once
// The processing unit's event packets (APID 514) and text messages (APID 576): time-stamped
// lines appended to the instrument event panel and the instrument message panel, which are
// apart from the console's own event log.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orv {

class Services;

class EventPackets {
  public:
    static constexpr std::size_t kPacketSize = 272;
    static constexpr int kFirstRecord = 14;
    static constexpr int kLastRecord = 214;
    static constexpr int kRecordBytes = 8;
    static constexpr int kOverrunFlag = 270;
    static constexpr int kEventLinesKept = 306; // more: the first 50 go
    static constexpr int kEventLinesDropped = 50;
    static constexpr int kMessageLinesKept = 1000; // more: the first 100 go
    static constexpr int kMessageLinesDropped = 100;
    static constexpr int kMessageLinesVisible = 12;
    static constexpr int kMessageTextFrom = 11;

    explicit EventPackets(Services& services) : m_services(services) {}

    // The packet area of the validated working copy of an APID 514 or 576 frame.
    void ShowEventPacket(const std::uint8_t* packet);
    void ShowMessagePacket(const std::uint8_t* packet);

    // The name the event line gives a command of this APID byte: the first word of the first
    // command database line whose second word holds the APID's three hexadecimal digits.
    std::string_view commandName(std::uint8_t apidByte);

  private:
    void refreshCommandNames();

    Services& m_services;
    std::uint64_t m_generation = ~std::uint64_t(0);
    std::array<std::string_view, 256> m_commandNames{};
    std::bitset<256> m_unknownTypes;
};

} // namespace orv
