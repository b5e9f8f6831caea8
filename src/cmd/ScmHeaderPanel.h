#pragma once
// The SCM header panel: the 133-byte MOC control header, the telecommand header settings the
// encoder uses, the validation of every field when it is committed, and the help buttons.

#include "rt/UiEvent.h"
#include "ui/PanelId.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

class Commanding;
class Services;

// The telecommand header settings.
struct HeaderSettings {
    unsigned version = 0;         // 0-7, byte 0 bits 7-5
    unsigned type = 1;            // 0-1, byte 0 bit 4
    unsigned secondaryHeader = 0; // 0-1, byte 0 bit 3
    unsigned sequenceFlags = 3;   // 0-3, byte 2 bits 7-6
    std::uint32_t seconds = 0;    // bytes 6-9 with a secondary header
    unsigned subSeconds = 0;      // byte 10, 1/125 s
    unsigned spare = 0;           // byte 11
};

class ScmHeaderPanel {
  public:
    static constexpr std::size_t kHeaderSize = 133;
    using Header = std::array<char, kHeaderSize>;
    // Offsets 60-131: the script's place and command, or an srem line's remark.
    using CommentArea = std::array<char, 72>;

    ScmHeaderPanel(Services& services, Commanding& commanding)
        : m_services(services), m_commanding(commanding) {
        reset();
    }

    // Start-up: blank header with length "000119", number "0000" and the end marker, then every
    // panel field copied in as on a commit.
    void initialise();

    // Field commit: 0 when all is well, 1 when the committed field was refused (the header and
    // settings then stay as they were). control -1 copies every field without validating one.
    int MocHeader(const UiEvent& event);
    int Scm_buttons(const UiEvent& event);

    const HeaderSettings& settings() const { return m_settings; }
    const Header& header() const { return m_header; }
    Header& header() { return m_header; } // a test sets the SCM number
    // A message of that many bytes is complete: the header takes its length, the next SCM number
    // and the comment area, and is the message's header.
    const Header& stampMessage(std::size_t messageSize, const CommentArea& comment);
    // The console's message sequence number goes on by one (9999 is followed by 0000); its four
    // digits, which the header now holds.
    std::string_view nextMessageNumber();
    // The header's enable time read as a decimal number is not 0.
    bool enableTimeSet() const;
    // The header's number of packets (its two characters as a decimal number).
    long packetsPerMessage() const;
    // The counter fields show the sequence counters.
    void showCounters();
    void setCounterField(int counter, unsigned value);

    // Seconds of a YYYYDOYHHMMSS text (UTC, year 2000 + YY) minus the configured time offset.
    static std::uint32_t secondsValue(std::string_view text, long timeOffset);

  private:
    void reset();
    std::optional<std::string> validate(int control);
    void copyAllFields();
    void evaluateSeconds();
    using Field = ui::Ctrl<ui::PanelId::SCM_HEADER>;
    std::string field(Field control) const;
    void putField(Field control, std::string_view text);
    void copyToHeader(Field control, std::size_t offset, std::size_t width);

    Services& m_services;
    Commanding& m_commanding;
    Header m_header{};
    HeaderSettings m_settings;
};

} // namespace orv
