#pragma once
// The replies the console itself builds for a partner GSE, in the layout of the MOC's ARR:
// "ARR-", "000055", the SCM's sequence number, the time tag, a three-digit code, the SCM's
// command text, the first packet's primary header and a zero byte.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orv {

using PartnerReply = std::array<std::uint8_t, 69>;

namespace partner_codes {
inline constexpr std::string_view Stored = "000";
inline constexpr std::string_view TooManyBytes = "006";
inline constexpr std::string_view TimedOut = "015";
inline constexpr std::string_view NoMocConnection = "104";
inline constexpr std::string_view ScriptRunning = "105";
inline constexpr std::string_view BadChecksum = "106";
inline constexpr std::string_view Busy = "107";
inline constexpr std::string_view Cancelled = "108";
inline constexpr std::string_view NotAnScm = "109";
} // namespace partner_codes

// The reply to the source bytes (an SCM, or whatever a partner sent); fields the source is too
// short to hold stay blank, the header bytes zero.
PartnerReply buildPartnerReply(const std::uint8_t* source, std::size_t size,
                               std::string_view timeTag, std::string_view code);

} // namespace orv
