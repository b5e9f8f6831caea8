#pragma once
// The three raw hexadecimal views: the raw frame view of the status panel (which also hands the
// frames it lets through to the recording) and the two raw APID views.

#include "rt/UiEvent.h"

#include <array>
#include <cstdint>
#include <string>

namespace orv {

class PacketValidator;
class RecordingFiles;
class Services;

class RawViews {
  public:
    static constexpr int kFrameSize = 298;

    RawViews(Services& services, RecordingFiles& recording, PacketValidator& validator)
        : m_services(services), m_recording(recording), m_validator(validator) {}

    // A received frame that passed the status panel's APID selector: refreshes the raw frame
    // view and records the frame as received.
    void showReceivedFrame(const std::uint8_t* frame);
    // After counting: each APID view selecting this APID shows the packet and its count.
    void packetReceived(int apid, int count);
    void showBadChecksums(int apid, int count);
    // Zeroes the packet-count field of every APID view whose selector lies in [first, last].
    void clearPacketCounts(int first, int last);
    bool frameViewRunning() const { return m_frame.running; }

    int DisplayTo(const UiEvent& event);
    int DisplayApid(const UiEvent& event);
    int SwapOnOFF(const UiEvent& event);
    int displayStartStop(const UiEvent& event);
    int ClearReceive(const UiEvent& event);
    int All_Apids(const UiEvent& event);
    int ApidChange(const UiEvent& event);
    int ClearApid(const UiEvent& event);

  private:
    struct View {
        int panel = 0;
        std::array<std::uint8_t, 2048> bytes{}; // unswapped, as the working copy had them
        bool swapped = false;
        bool running = true;
        bool filled = false;
    };
    enum class Redraw { Received, Control, Swap };
    void refreshFrameView(Redraw why);
    void refreshApidView(int index, Redraw why);
    // Clamps offset and length, composes the byte text and, if asked, replaces the text box.
    void render(View& v, bool replace);
    int apidViewOf(int panel) const;
    int selector(int panel) const;

    Services& m_services;
    RecordingFiles& m_recording;
    PacketValidator& m_validator;
    View m_frame{0, {}, false, false, false};
    std::array<View, 2> m_apid;
    std::string m_text; // reused for every rendering
};

} // namespace orv
