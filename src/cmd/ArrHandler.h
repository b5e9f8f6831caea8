#pragma once
// The MOC's replies on the command link: each 69-byte ARR is assembled across reads, shown in
// the ARR view, recorded, and drives the ARR wait state that holds commanding until the reply to
// the SCM just sent is in; the supervisor's wait duty asks the operator about missing and
// negative replies. The stream re-aligns on each reply's own start, "ARR-", so that one stray
// byte does not spoil every later reply; a reply that answers no SCM is shown and recorded but
// leaves the wait state alone.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

class CommandLinkPort;
class CommandVerification;
class Commanding;
class RecordingFiles;
class Services;

class ArrHandler {
  public:
    static constexpr std::size_t kArrSize = 69;
    static constexpr int kViewLineLimit = 1000;
    static constexpr int kViewLinesTrimmed = 100;
    static constexpr int kWriteTimeoutMs = 5000;

    enum State { Idle = 0, Waiting = 1, Success = 2, Error = 3 };

    ArrHandler(Services& services, Commanding& commanding, CommandLinkPort& link,
               RecordingFiles& recording, CommandVerification& verification)
        : m_services(services), m_commanding(commanding), m_link(link), m_recording(recording),
          m_verification(verification) {}

    // Data ready on the command link: reads what has arrived and interprets every complete reply.
    void dataReady() { dataReady(m_link); }
    void dataReady(CommandLinkPort& link);
    // One whole reply.
    void interpret(const std::uint8_t* arr);
    // The command link closed or was replaced: a partly read reply and a run of stray bytes
    // belong to the old connection and are dropped (the run reported), so that the new
    // connection's first reply starts clean.
    void linkClosed();

    // The supervisor's ARR wait duty: nullopt lets the tick go on; otherwise the tick ends with
    // that result.
    std::optional<int> waitDuty();

    // An SCM was written: a new wait begins.
    void messageSent();
    int state() const { return m_state; }
    // Commands may leave the console.
    bool idle() const { return m_state == Idle; }
    // A message may be sent now: idle, or the success reply to the last one is in (it is then
    // settled at once, as the next tick would settle it).
    bool readyForMessage();
    void setState(int state) { m_state = state; }
    int counter() const { return m_counter; }
    int lastStatus() const { return m_lastStatus; }
    void setLastStatus(int status) { m_lastStatus = status; } // the partner path's GSE codes

    // A partner GSE waiting for the reply to its SCM gets a success reply unchanged; returns
    // whether it took it.
    std::function<void(const std::uint8_t* arr)> forwardSuccess;

    // The status text of a code: 104-108 show as 20-24, anything else unknown as 23.
    static std::string_view ArrStatusText(int code);
    // The line shown and recorded: bytes 0-61 as text (a zero byte ends the line there), then
    // "^" for an error reply, then bytes 62-68 in hexadecimal, then a carriage return.
    static std::string arrLine(const std::uint8_t* arr, bool success);
    // The status digits at offset 27 as a decimal number.
    static int statusOf(const std::uint8_t* arr);

    static constexpr std::string_view kMarker = "ARR-";

  private:
    // Drops what cannot begin a reply from the front of the buffer; counts the stray bytes.
    void alignOnMarker();
    void reportStrayBytes(const char* how);
    void show(const std::string& line);
    void settleSuccess();
    void resend();
    void giveUp();

    Services& m_services;
    Commanding& m_commanding;
    CommandLinkPort& m_link;
    RecordingFiles& m_recording;
    CommandVerification& m_verification;
    std::array<std::uint8_t, kArrSize> m_buffer{};
    std::size_t m_have = 0;
    std::size_t m_stray = 0; // bytes discarded since the stream was last in step
    int m_state = Idle;
    int m_counter = 0;
    int m_lastStatus = 0;
};

} // namespace orv
