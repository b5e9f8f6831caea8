// A stored SCM sent with "send NAME": read from scm/, renumbered and forwarded like a partner's.

#include "app/Services.h"
#include "cmd/CommandLinkPort.h"
#include "cmd/LineInterpreter.h"
#include "cmd/PartnerLink.h"
#include "cmd/PartnerScm.h"
#include "cmd/ScmFileName.h"
#include "db/TextSearch.h"
#include "rt/Dialogs.h"

#include <fstream>

namespace orv {

// Takes the name from the sixth character on: "send ABC" gives "ABC", then "ABC.SCM". The added
// ending counts towards the 32 characters, so a name typed without it may have at most 28. A
// second blank after "send" stays in the name and makes it nullopt.
std::optional<std::string> PartnerScm::storedPath(std::string_view line) const {
    std::string raw(line);
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\r' || raw.back() == '\n'))
        raw.pop_back();
    std::string name = raw.size() > 5 ? raw.substr(5) : std::string();
    if (raw.size() > 6 && !containsNoCase(raw, ".scm")) name += ".SCM";
    if (name.empty()) return std::string(); // nothing named: the dialog asks
    if (!isPlainScmName(name)) return std::nullopt;
    auto found = findIgnoringCase(m_services.path("scm"), name);
    // A file that is not found gives the same empty result as no name at all, so both lead to the
    // dialog.
    return found ? found->string() : std::string();
}

// The status tells how the file was opened, not whether it was sent: a refusal, a cancelled hazard
// or a closed link after the opening still returns Opened or ChosenInDialog.
int PartnerScm::SendStoredScm(std::string_view line) {
    m_file.clear();
    // A name that would reach outside scm/ is not a send line at all.
    std::optional<std::string> path = storedPath(line);
    if (!path) return NotOpened;
    int status = Opened;
    std::ifstream in;
    if (!path->empty()) in.open(*path, std::ios::binary);
    if (!in.is_open()) {
        FileSelection chosen = m_services.dialogs().FileSelectPopup("scm", "*.scm", "File Name");
        if (chosen.status != FileSelection::Selected) return NotOpened;
        *path = m_services.path(chosen.path);
        in.open(*path, std::ios::binary);
        if (!in.is_open()) return NotOpened;
        status = ChosenInDialog;
    }
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is taken
    // as the name.
    std::string file = upperCopy(path->substr(path->find_last_of('/') + 1));
    if (status == ChosenInDialog) m_file = file;

    std::vector<std::uint8_t>& bytes = m_scratch;
    bytes.resize(kScmMax);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(kScmMax));
    // gcount is the true length, as the buffer is larger than a usual file; bytes beyond kScmMax
    // are not read.
    take(bytes.data(), std::size_t(in.gcount()));
    in.close();
    const std::string text = commandText(m_scm.data(), m_scm.size());

    if (m_road.interpreter.refusesPartnerScms()) {
        refuse(file + " SEP SCM REFUSED; SCRIPT RUNNING " + text, partner_codes::ScriptRunning,
               kStoredReplyMs);
        return status;
    }
    // Set before the walk, so the exits below that send nothing have to end the wait again.
    m_partnerWaiting = true;
    switch (walkPackets(Walk::PrepareStored)) {
    // Logged but not answered; packets before the one that is too long may have taken counts,
    // hence the return of them.
    case Prepared::TooLong:
        m_services.LogEvent(file + " SEP SCM REFUSED; CCSDS PACKET SIZE MORE THAN 1081" + text,
                            colors::Red);
        giveBackCounts();
        letPartnerGo();
        return status;
    case Prepared::Malformed:
    case Prepared::BadChecksum:
        m_services.LogEvent(file + " SEP SCM REFUSED; NOT AN SCM", colors::Red);
        giveBackCounts();
        letPartnerGo();
        return status;
    case Prepared::Ready:
        break;
    }
    if (scanForHazards() == 0) {
        refuse(file + " HAZARDOUS COMMAND CANCELLED!" + text, partner_codes::Cancelled,
               kStoredReplyMs);
        return status;
    }
    CommandLinkPort& link = m_road.link;
    if (!link.isOpen()) link.reconnect();
    if (!link.isOpen()) {
        // The reconnect has said why; nothing was sent and nobody is answered.
        giveBackCounts();
        m_partnerWaiting = false;
        return status;
    }
    send(kStoredWriteMs);
    return status;
}

} // namespace orv
