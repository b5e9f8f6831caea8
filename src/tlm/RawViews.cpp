/*
 * Keeps three hexadecimal dumps up to date, one of the received frame and two of packets chosen by
 * APID, and answers the operator controls beside them. New data enters through showReceivedFrame
 * and packetReceived, which fill a running or matching View from the validator's working copy, so
 * that copy must already hold the new data. The offset, length and swap callbacks redraw without
 * waiting for data. Both routes end in render, which composes the text in the shared m_text.
 * Bad-checksum counts live in the validator and are shown or cleared from here.
 */
#include "tlm/RawViews.h"

#include "app/RecordingFiles.h"
#include "app/Services.h"
#include "tlm/PacketValidator.h"
#include "tlm/TelemetryPackets.h"
#include "ui/panels/Orval.h"

#include <cstring>
#include <string>

namespace orv {

namespace {
// The raw views share their control names on all three panels. The two APID views are reached
// through the first one's constants by bare index: the model refuses a constant of one panel
// with the other panel's handle.
namespace V = ui::RAW_APID1;
constexpr bool sameLayout() {
    namespace W = ui::RAW_APID2;
    return int(V::RAW_OFFSET) == int(W::RAW_OFFSET) && int(V::RAW_VIEW) == int(W::RAW_VIEW) &&
           int(V::PKT_COUNT) == int(W::PKT_COUNT) && int(V::BAD_CKSUM) == int(W::BAD_CKSUM) &&
           int(V::APID_SELECT) == int(W::APID_SELECT) && int(V::RAW_SWAP) == int(W::RAW_SWAP) &&
           int(V::RAW_LENGTH) == int(W::RAW_LENGTH);
}
// A mismatch stops the build, since a V constant used with the second panel's handle would
// otherwise reach a different control there.
static_assert(sameLayout());

// The control numbers of one view, so that render serves the status panel and the APID panels with
// the same code.
struct ViewControls {
    int offset, length, swap, text;
};
constexpr ViewControls kFrameControls{ui::STATUS::RAW_OFFSET, ui::STATUS::RAW_LENGTH,
                                      ui::STATUS::RAW_SWAP, ui::STATUS::RAW_VIEW};
constexpr ViewControls kApidControls{V::RAW_OFFSET, V::RAW_LENGTH, V::RAW_SWAP, V::RAW_VIEW};
constexpr char kHex[] = "0123456789ABCDEF";
constexpr int kBytesPerLine = 16;

// "  4: ": the decimal offset, as the offset field gives it, right-aligned for 0..297.
void appendOffset(std::string& out, int offset) {
    char field[5] = {' ', ' ', ' ', ':', ' '};
    // Digits are written from the right and the zero test follows the write, so 0 still gives one
    // digit, while 272 fills all three places.
    for (int d = 2; d >= 0; --d) {
        field[d] = char('0' + offset % 10);
        offset /= 10;
        if (offset == 0) break;
    }
    out.append(field, sizeof field);
}
} // namespace

int RawViews::selector(int panel) const {
    int control = panel == m_services.panel(ui::PanelId::STATUS) ? int(ui::STATUS::APID_SELECT)
                                                                 : int(V::APID_SELECT);
    return int(m_services.ui().GetCtrlNumber(panel, control));
}

int RawViews::apidViewOf(int panel) const {
    // The result indexes m_apid and matches the panel order in packetReceived; -1 tells a callback
    // that the event came from another panel.
    if (panel == m_services.panel(ui::PanelId::RAW_APID1)) return 0;
    if (panel == m_services.panel(ui::PanelId::RAW_APID2)) return 1;
    return -1;
}

void RawViews::render(View& v, bool replace) {
    UserInterface& ui = m_services.ui();
    const ViewControls& c =
        v.panel == m_services.panel(ui::PanelId::STATUS) ? kFrameControls : kApidControls;
    int offset = int(ui.GetCtrlNumber(v.panel, c.offset));
    int length = int(ui.GetCtrlNumber(v.panel, c.length));
    if (length > kFrameSize) length = kFrameSize;
    if (length < 0) length = 0;
    // An offset that would run past the frame goes back to 0 and is not shifted to fit: offset 290
    // with length 16 ends at 306, beyond 298, so bytes 0 to 15 are shown. The length must be
    // clamped before this test. The corrected numbers are written back even when the text stays.
    if (offset < 0 || offset + length > kFrameSize) offset = 0;
    ui.SetCtrlVal(v.panel, c.offset, double(offset));
    ui.SetCtrlVal(v.panel, c.length, double(length));
    if (!replace) return;
    m_text.clear();
    for (int i = offset; i < offset + length; ++i) {
        // A line of kBytesPerLine bytes, headed by the frame offset of its first byte, so that a
        // whole frame reads without scrolling sideways.
        if ((i - offset) % kBytesPerLine == 0) {
            if (i != offset) m_text.push_back('\n');
            appendOffset(m_text, i);
        }
        // From offset 26 on, a swapped view shows the two bytes of each word exchanged.
        int at = i;
        // Flipping the lowest bit of the distance from 26 pairs 26 with 27 and 28 with 29. The
        // last byte, 297, pairs with 296, so a swapped index stays inside the frame.
        if (v.swapped && i >= 26) at = 26 + ((i - 26) ^ 1);
        std::uint8_t b = v.bytes[std::size_t(at)];
        m_text.push_back(kHex[b >> 4]);
        m_text.push_back(kHex[b & 15]);
        m_text.push_back(' ');
    }
    ui.ResetTextBox(v.panel, c.text, m_text);
}

void RawViews::refreshFrameView(Redraw why) {
    m_frame.panel = m_services.panel(ui::PanelId::STATUS);
    if (m_frame.panel <= 0) return;
    // A changed offset or length redraws the bytes already held, and a frozen view takes no new
    // ones. The operator can therefore move through one frame, or swap it, while others arrive.
    if (m_frame.running && why != Redraw::Control) {
        std::memcpy(m_frame.bytes.data(), m_validator.workingCopy(), kFrameSize);
        m_frame.filled = true;
    }
    m_frame.swapped = m_services.ui().GetCtrlNumber(m_frame.panel, ui::STATUS::RAW_SWAP) != 0;
    // A frozen view keeps its text, unless the operator redraws it.
    render(m_frame, m_frame.running || why != Redraw::Received);
}

void RawViews::showReceivedFrame(const std::uint8_t* frame) {
    // The view draws from the validator's working copy, whereas the recording gets the caller's
    // bytes, and gets them even when the view is frozen.
    refreshFrameView(Redraw::Received);
    m_recording.recordFrame(frame);
}

void RawViews::refreshApidView(int index, Redraw why) {
    View& v = m_apid[std::size_t(index)];
    // Control and Swap redraw the packet already held. Callers set v.panel first, because the swap
    // control and render's fields are reached through it.
    if (why == Redraw::Received) {
        std::memcpy(v.bytes.data(), m_validator.workingCopy(), kFrameSize);
        v.filled = true;
    }
    v.swapped = m_services.ui().GetCtrlNumber(v.panel, V::RAW_SWAP.index) != 0;
    render(v, true);
}

void RawViews::packetReceived(int apid, int count) {
    const ui::PanelId panels[2] = {ui::PanelId::RAW_APID1, ui::PanelId::RAW_APID2};
    for (int i = 0; i < 2; ++i) {
        int panel = m_services.panel(panels[i]);
        // Both views may select the same APID, and then both are refreshed.
        if (panel <= 0 || selector(panel) != apid) continue;
        m_apid[std::size_t(i)].panel = panel;
        refreshApidView(i, Redraw::Received);
        m_services.ui().SetCtrlVal(panel, V::PKT_COUNT.index, double(count));
    }
}

void RawViews::showBadChecksums(int apid, int count) {
    for (ui::PanelId id : {ui::PanelId::RAW_APID1, ui::PanelId::RAW_APID2}) {
        int panel = m_services.panel(id);
        if (panel > 0 && selector(panel) == apid)
            m_services.ui().SetCtrlVal(panel, V::BAD_CKSUM.index, double(count));
    }
}

void RawViews::clearPacketCounts(int first, int last) {
    for (ui::PanelId id : {ui::PanelId::RAW_APID1, ui::PanelId::RAW_APID2}) {
        int panel = m_services.panel(id);
        if (panel <= 0) continue;
        int s = selector(panel);
        if (s >= first && s <= last) m_services.ui().SetCtrlVal(panel, V::PKT_COUNT.index, 0.0);
    }
}

int RawViews::DisplayTo(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    refreshFrameView(Redraw::Control);
    m_services.focus().makeCommandLineActive();
    return 0;
}

int RawViews::DisplayApid(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    int i = apidViewOf(event.panel);
    if (i >= 0) {
        // No packet may have reached this view yet, so its panel is set here before drawing; its
        // bytes are then still zero.
        m_apid[std::size_t(i)].panel = event.panel;
        refreshApidView(i, Redraw::Control);
    }
    m_services.focus().makeCommandLineActive();
    return 0;
}

int RawViews::SwapOnOFF(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    if (event.panel == m_services.panel(ui::PanelId::STATUS)) {
        refreshFrameView(Redraw::Swap);
    } else if (int i = apidViewOf(event.panel); i >= 0) {
        // The view's own packet is shown again, swapped or not; another APID's frame never
        // enters it.
        m_apid[std::size_t(i)].panel = event.panel;
        refreshApidView(i, Redraw::Swap);
    }
    m_services.focus().makeCommandLineActive();
    return 0;
}

int RawViews::displayStartStop(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    // Nothing is redrawn here: after a stop the text remains, and after a start the next received
    // frame replaces it.
    m_frame.running = !m_frame.running;
    m_services.focus().makeCommandLineActive();
    return 0;
}

int RawViews::ClearReceive(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    UserInterface& ui = m_services.ui();
    int status = m_services.panel(ui::PanelId::STATUS);
    PacketValidator& v = m_validator;
    int s = selector(status);
    // The all-APIDs value clears the counters together, a number below kApidCount clears one, and
    // another value clears none. The fields below are reset in all three cases.
    if (s == PacketValidator::kAllApids)
        v.clearAllBadChecksums();
    else if (s >= 0 && s < PacketValidator::kApidCount)
        v.clearBadChecksums(s);
    ui.SetCtrlVal(ui::STATUS::BAD_CKSUM, 0.0);
    ui.SetCtrlVal(ui::STATUS::BYTE_COUNT, 0.0);
    ui.ResetTextBox(ui::STATUS::RAW_VIEW, "");
    m_services.focus().makeCommandLineActive();
    return 0;
}

int RawViews::All_Apids(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    m_services.ui().SetCtrlVal(ui::STATUS::APID_SELECT, double(PacketValidator::kAllApids));
    m_services.focus().makeCommandLineActive();
    return 0;
}

int RawViews::ApidChange(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    int status = m_services.panel(ui::PanelId::STATUS);
    PacketValidator& v = m_validator;
    int s = selector(status);
    // A selector that names neither one counter nor the total shows 0.
    int count = s == PacketValidator::kAllApids             ? v.badChecksumTotal()
                : s >= 0 && s < PacketValidator::kApidCount ? v.badChecksums(s)
                                                            : 0;
    m_services.ui().SetCtrlVal(ui::STATUS::BAD_CKSUM, double(count));
    m_services.focus().makeCommandLineActive();
    return 0;
}

int RawViews::ClearApid(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    UserInterface& ui = m_services.ui();
    if (apidViewOf(event.panel) >= 0) {
        ui.ResetTextBox(event.panel, V::RAW_VIEW.index, "");
        ui.SetCtrlVal(event.panel, V::PKT_COUNT.index, 0.0);
        ui.SetCtrlVal(event.panel, V::BAD_CKSUM.index, 0.0);
        int s = selector(event.panel);
        if (s >= 0 && s < PacketValidator::kApidCount) m_validator.clearBadChecksums(s);
    } else {
        // The event-packet pages share this callback for their own text box.
        for (const Control& c : ui.panel(event.panel).controls) {
            if (c.kind != ControlKind::TextBox) continue;
            // A control's number is its position in the panel's control list, found here as the
            // distance from the first element.
            ui.ResetTextBox(event.panel, int(&c - ui.panel(event.panel).controls.data()), "");
        }
    }
    m_services.focus().makeCommandLineActive();
    return 0;
}

} // namespace orv
