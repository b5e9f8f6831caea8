// A partner's SCM: refused, stored in scm/ for a later send, or forwarded to the MOC.

#include "app/Services.h"
#include "cmd/ArrHandler.h"
#include "cmd/CommandLinkPort.h"
#include "cmd/LineInterpreter.h"
#include "cmd/PartnerLink.h"
#include "cmd/PartnerScm.h"
#include "cmd/ScmFileName.h"
#include "ui/panels/Orval.h"

#include <algorithm>
#include <fstream>

namespace orv {

namespace {
// Looks for the marker only in the bytes before the first zero, or in the whole SCM when it holds
// no zero. The marker may stand at any position there, so bytes in front of "SCM-" do not spoil
// the match.
bool holdsScmMarker(const std::vector<std::uint8_t>& scm) {
    auto end = std::find(scm.begin(), scm.end(), std::uint8_t(0));
    static const std::uint8_t marker[] = {'S', 'C', 'M', '-'};
    return std::search(scm.begin(), end, std::begin(marker), std::end(marker)) != end;
}
} // namespace

// A script that refuses partner SCMs is asked about before the content is looked at; that exit
// alone does not reach the call that makes the command line active again.
void PartnerScm::ForwardPartnerScm(const std::uint8_t* scm, std::size_t size) {
    take(scm, size);
    const std::string text = commandText(m_scm.data(), m_scm.size());
    if (m_road.interpreter.refusesPartnerScms()) {
        refuse(" SEP SCM REFUSED; SCRIPT RUNNING " + text, partner_codes::ScriptRunning,
               kPartnerReplyMs);
        return;
    }
    const bool isScm = holdsScmMarker(m_scm);
    // Offset 29 is the first character of the enable time. A dash there makes the SCM a store
    // request, and the size test keeps a shorter one from being read past its end.
    const bool storeRequest = m_scm.size() > 29 && m_scm[29] == '-';
    if (isScm && storeRequest) {
        store(text);
    } else if (isScm) {
        forward(text);
    } else {
        refuse("SCM refused; syntax error! ", partner_codes::NotAnScm, kPartnerReplyMs);
    }
    makeCommandLineActive();
}

void PartnerScm::forward(const std::string& text) {
    // Sent now, it would take the place of the message whose reply is still awaited.
    if (!m_road.arr.readyForMessage()) {
        // Answers without refuse(): no counts have been taken yet, and refuse() would also forget
        // a partner's wait for the ARR of the earlier message.
        m_services.LogEvent(" SEP SCM REFUSED; WAITING FOR ARR " + text, colors::Red);
        reply(partner_codes::Busy, kPartnerReplyMs);
        return;
    }
    if (refusedForPackets(walkPackets(Walk::PrepareForwarded),
                          " SEP FILE HAS BAD CHECKSUM " + text))
        return;
    // By now the packets are prepared and may have taken counts, so the exits from here on use
    // refuse(), which gives them back.
    if (scanForHazards() == 0) {
        refuse(" User cancelled Hazardous SCM! " + text, partner_codes::Cancelled, kPartnerReplyMs);
        return;
    }
    CommandLinkPort& link = m_road.link;
    if (!link.isOpen()) link.reconnect();
    if (!link.isOpen()) {
        refuse(" NO MOC CONNECTION! " + text, partner_codes::NoMocConnection, kPartnerReplyMs);
        return;
    }
    if (m_services.isLoaded(ui::PanelId::STATUS)) {
        m_services.ui().SetCtrlVal(ui::STATUS::CMD_LAMP, 1.0);
        m_services.ui().SetCtrlVal(ui::STATUS::CMD_SWITCH, 1.0);
    }
    send(kForwardWriteMs);
}

// TooLong and Malformed share one answer; only a bad checksum has a text and a code of its own.
bool PartnerScm::refusedForPackets(Prepared prepared, const std::string& badChecksumText) {
    if (prepared == Prepared::Ready) return false;
    if (prepared == Prepared::BadChecksum)
        refuse(badChecksumText, partner_codes::BadChecksum, kPartnerReplyMs);
    else
        refuse("SCM refused; syntax error! ", partner_codes::NotAnScm, kPartnerReplyMs);
    return true;
}

void PartnerScm::store(const std::string& text) {
    std::string name;
    // The name is bytes 68-99 with the blanks dropped, so "AB CD" gives "ABCD". An SCM of 68 bytes
    // or fewer gives an empty name, which isPlainScmName turns down.
    for (std::size_t i = 68; i < std::min<std::size_t>(m_scm.size(), 100); ++i)
        if (m_scm[i] != ' ') name.push_back(char(m_scm[i]));
    // The name comes from the partner: it must name a file in scm/ and nothing else.
    if (!isPlainScmName(name)) {
        refuse("SCM refused; bad file name! " + printable(name), partner_codes::NotAnScm,
               kPartnerReplyMs);
        return;
    }
    if (refusedForPackets(walkPackets(Walk::CheckOnly), name + " SEP STORE FILE HAS BAD CHECKSUM "))
        return;
    const std::string shown = "SCM\\" + name + ".SCM";
    {
        // An earlier file of the same name is replaced.
        std::ofstream out(m_services.path("scm/" + name + ".SCM"),
                          std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(m_scm.data()), std::streamsize(m_scm.size()));
        // Closing before the test matters: buffered bytes may reach the disk only now, and a
        // failure to write them shows in the stream state afterwards.
        out.close();
        if (!out) {
            // Never answered as stored: the partner would count on a file that is not there.
            m_services.LogEvent(shown + " NOT SAVED FOR SEP: THE FILE CANNOT BE WRITTEN",
                                colors::Red);
            letPartnerGo();
            return;
        }
    }
    std::string field(reinterpret_cast<const char*>(m_scm.data()) + 100,
                      std::min<std::size_t>(32, m_scm.size() - 100));
    m_services.LogEvent(shown + " SAVED FOR SEP " + field, colors::Green);
    reply(partner_codes::Stored, kPartnerReplyMs);
    m_road.partner.releasePartner();
}

} // namespace orv
