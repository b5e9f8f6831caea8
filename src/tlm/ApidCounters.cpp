/*
 * Counts received packets per APID, mostly with the panel fields themselves as the counters: bump
 * reads a field, adds one and writes it back. findControls looks the fields up by name,
 * labelGroups ties each listed APID to its group and slot in m_pairs, and countPacket follows both
 * to raise the fields before it tells the raw views. The clear handlers only have to zero the
 * fields for counting to start again. Spacecraft APIDs outside the groups are counted in
 * m_spacecraftCounts instead.
 */
#include "tlm/ApidCounters.h"

#include "app/Services.h"
#include "tlm/PacketValidator.h"
#include "tlm/RawViews.h"
#include "tlm/TelemetryPackets.h"
#include "ui/panels/Orval.h"

#include <cstdio>

namespace orv {

namespace {
// Index g belongs to group g + 1, so the order must follow the group numbers.
constexpr ui::PanelId kGroupPanels[ApidCounters::kGroups] = {
    ui::PanelId::APID_GROUP_1,  ui::PanelId::APID_GROUP_2,  ui::PanelId::APID_GROUP_3,
    ui::PanelId::APID_GROUP_4,  ui::PanelId::APID_GROUP_5,  ui::PanelId::APID_GROUP_6,
    ui::PanelId::APID_GROUP_7,  ui::PanelId::APID_GROUP_8,  ui::PanelId::APID_GROUP_9,
    ui::PanelId::APID_GROUP_10, ui::PanelId::APID_GROUP_11, ui::PanelId::APID_GROUP_12,
    ui::PanelId::APID_GROUP_13, ui::PanelId::APID_GROUP_14,
};
constexpr Rgb kClearedIllegalColor = 0xD8D0C8;
} // namespace

// Called ahead of each use and repeated until the two counter panels and the summary are loaded;
// after that the stored handles are kept. A group panel absent at that moment gets -1 for its
// slots and is passed over when groups are labelled.
void ApidCounters::findControls() {
    if (m_found) return;
    UserInterface& ui = m_services.ui();
    int idpu = m_services.panel(ui::PanelId::IDPU_APIDS);
    int partner = m_services.panel(ui::PanelId::PARTNER_APIDS);
    int summary = m_services.panel(ui::PanelId::APID_SUMMARY);
    if (idpu <= 0 || partner <= 0 || summary <= 0) return;
    char name[32];
    for (int i = 0; i < 128; ++i) {
        // Control names carry the APID in hexadecimal: 512 to 639 are APID_200 to APID_27F, and
        // the partner's 768 to 895 are APID_300 to APID_37F.
        std::snprintf(name, sizeof name, "APID_%03X", 512 + i);
        m_idpuFields[std::size_t(i)] = ui.findControl(idpu, name);
        std::snprintf(name, sizeof name, "APID_%03X", 768 + i);
        m_partnerFields[std::size_t(i)] = ui.findControl(partner, name);
    }
    for (int g = 0; g < kGroups; ++g) {
        std::snprintf(name, sizeof name, "GROUP_%d", g + 1);
        m_groupTotals[std::size_t(g)] = ui.findControl(summary, name);
        int panel = m_services.panel(kGroupPanels[g]);
        m_groupPanels[std::size_t(g)] = panel;
        for (int s = 0; s < kSlotsPerGroup; ++s) {
            std::snprintf(name, sizeof name, "COUNT_%d", s + 1);
            m_groupSlots[std::size_t(g)][std::size_t(s)] =
                panel > 0 ? ui.findControl(panel, name) : -1;
        }
    }
    m_found = true;
}

void ApidCounters::labelGroups() {
    findControls();
    if (!m_found) return;
    UserInterface& ui = m_services.ui();
    int summary = m_services.panel(ui::PanelId::APID_SUMMARY);
    const ApidList& list = m_services.databases().apids();
    for (const ApidGroup& g : list.groups()) {
        if (g.number < 1 || g.number > kGroups) continue;
        int field = m_groupTotals[std::size_t(g.number - 1)];
        if (field >= 0) ui.SetCtrlAttribute(summary, field, CtrlAttr::Label, g.label);
    }
    // Emptied first, so that an APID no longer listed in a newly read database does not keep its
    // former group.
    m_pairs.fill(Pair{});
    for (const ApidEntry& e : list.entries()) {
        // Entries before the first group header, or beyond a panel's fourteen slots, have no
        // fields of their own and are counted in the instrument total.
        if (e.group < 1 || e.group > kGroups || e.position < 0 || e.position >= kSlotsPerGroup)
            continue;
        // An APID has one pair only. When it is listed more than once, the entry that the database
        // lookup returns gets the field.
        if (list.entryFor(e.apid) != &e) continue;
        int panel = m_groupPanels[std::size_t(e.group - 1)];
        int slot = m_groupSlots[std::size_t(e.group - 1)][std::size_t(e.position)];
        if (panel <= 0 || slot < 0) continue;
        ui.SetCtrlAttribute(panel, slot, CtrlAttr::Label, e.label);
        // The group is stored from 0 but the slot as a control handle: an entry of group 3 at
        // position 0 gives group 2 and the handle of COUNT_1 on that panel.
        m_pairs[std::size_t(e.apid)] = Pair{std::int16_t(e.group - 1), std::int16_t(slot)};
    }
}

int ApidCounters::bump(int panel, int control) {
    UserInterface& ui = m_services.ui();
    int count = int(ui.GetCtrlNumber(panel, control)) + 1;
    ui.SetCtrlVal(panel, control, double(count));
    return count;
}

int ApidCounters::countPacket(int apid) {
    findControls();
    // Also guards the index into m_pairs, which covers the APIDs 0 to 2047. A packet turned away
    // here reaches no view.
    if (!m_found || apid < 0 || apid >= 2048) return 0;
    int current = 0;
    ApidClass k = PacketValidator::classOf(apid);
    // The index relies on classOf giving this class to 512-639 only, and Partner to 768-895 only.
    // APID 577, for example, uses field 65, APID_241.
    if (k == ApidClass::ProcessingUnit)
        current =
            bump(m_services.panel(ui::PanelId::IDPU_APIDS), m_idpuFields[std::size_t(apid - 512)]);
    else if (k == ApidClass::Partner)
        current = bump(m_services.panel(ui::PanelId::PARTNER_APIDS),
                       m_partnerFields[std::size_t(apid - 768)]);

    int summary = m_services.panel(ui::PanelId::APID_SUMMARY);
    const Pair& pair = m_pairs[std::size_t(apid)];
    // A listed APID raises its group total and its slot, while the count returned stays the one
    // from its counter panel.
    if (pair.group >= 0) {
        bump(summary, m_groupTotals[std::size_t(pair.group)]);
        bump(m_groupPanels[std::size_t(pair.group)], pair.slot);
    } else if (k == ApidClass::ProcessingUnit || k == ApidClass::Partner) {
        // An instrument APID without a group returns the instrument total, which replaces the
        // count of its own field.
        current = bump(summary, ui::APID_SUMMARY::INSTR_TOTAL);
    } else if (k == ApidClass::Spacecraft) {
        // The index below needs spacecraft APIDs under 256, the size of m_spacecraftCounts.
        bump(summary, ui::APID_SUMMARY::SC_TOTAL);
        // Spacecraft APIDs have no counter panel: the views show their own count.
        current = ++m_spacecraftCounts[std::size_t(apid)];
    }
    m_views.packetReceived(apid, current);
    return current;
}

void ApidCounters::showIllegal(bool reported) {
    const ControlRef fields[] = {
        ui::APID_SUMMARY::ILLEGAL,
        ui::IDPU_APIDS::ILLEGAL,
        ui::PARTNER_APIDS::ILLEGAL,
    };
    UserInterface& ui = m_services.ui();
    for (ControlRef f : fields) {
        int panel = ui.panelOf(f);
        if (panel <= 0) continue;
        // Each field counts on from what it shows, so a cleared panel starts again from 0.
        bump(panel, f);
        // Without a report the colour is left alone, so a field already red stays red.
        if (reported) ui.SetCtrlAttribute(panel, f, CtrlAttr::TextColor, int(colors::Red));
    }
}

int ApidCounters::ClearApidCounts(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    findControls();
    UserInterface& ui = m_services.ui();
    int idpu = m_services.panel(ui::PanelId::IDPU_APIDS);
    RawViews& views = m_views;
    // The panel the click came from decides which counters are cleared; a click from another panel
    // only moves the focus.
    if (m_found && event.panel == idpu) {
        for (int c : m_idpuFields)
            if (c >= 0) ui.SetCtrlVal(idpu, c, 0.0);
        ui.SetCtrlVal(ui::IDPU_APIDS::ILLEGAL, 0.0);
        ui.SetCtrlAttribute(ui::IDPU_APIDS::ILLEGAL, CtrlAttr::TextColor,
                            int(kClearedIllegalColor));
        // The raw views hold counts of their own for these APIDs, cleared along with the fields so
        // that both start again together.
        views.clearPacketCounts(512, 639);
    } else if (m_found && event.panel == m_services.panel(ui::PanelId::PARTNER_APIDS)) {
        int partner = event.panel;
        for (int c : m_partnerFields)
            if (c >= 0) ui.SetCtrlVal(partner, c, 0.0);
        ui.SetCtrlVal(ui::PARTNER_APIDS::ILLEGAL, 0.0);
        views.clearPacketCounts(768, 895);
    }
    m_services.focus().makeCommandLineActive();
    return 0;
}

int ApidCounters::ClearSelectedApidCounts(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    findControls();
    UserInterface& ui = m_services.ui();
    int summary = m_services.panel(ui::PanelId::APID_SUMMARY);
    if (m_found) {
        ui.SetCtrlVal(ui::APID_SUMMARY::SC_TOTAL, 0.0);
        ui.SetCtrlVal(ui::APID_SUMMARY::INSTR_TOTAL, 0.0);
        for (int c : m_groupTotals)
            if (c >= 0) ui.SetCtrlVal(summary, c, 0.0);
        for (int g = 0; g < kGroups; ++g)
            for (int c : m_groupSlots[std::size_t(g)])
                if (c >= 0) ui.SetCtrlVal(m_groupPanels[std::size_t(g)], c, 0.0);
    }
    // These counts do not live in a panel field, so they are cleared even while the controls have
    // not been found.
    m_spacecraftCounts.fill(0);
    m_services.focus().makeCommandLineActive();
    return 0;
}

} // namespace orv
