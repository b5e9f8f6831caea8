/*
 * Answers the buttons of the telemetry pages, either with a popup describing a row or status bit
 * or by showing or hiding a sub-page. registerCallbacks binds the handlers to their callback
 * names. A handler acts on a Commit event only, finds its subject from the label or name of the
 * button or of the field paired with it, passes the description to show, and ends in done, which
 * gives the focus back to the command line. Nothing is remembered between clicks: panels, fields
 * and labels are looked up each time.
 */
#include "tlm/DetailPanels.h"

#include "app/Services.h"
#include "ui/panels/Orval.h"
#include "ui/panels/Pdhk.h"
#include "ui/panels/Sep.h"

namespace orv {

namespace {
using P = ui::PanelId;
using SubPage = DetailPanels::SubPage;

constexpr std::string_view kDescSuffix = "_DESC";

// The sub-pages each telemetry-row callback knows by their buttons' labels (letter case
// significant).
constexpr SubPage kSummarySubPages[] = {
    {"panelHandle_12", P::PTLM_ENABLE}, {"panelScs", P::SC_STATUS},
    {"panelCps", P::CODE_PAGE},         {"panel_cdsqmk", P::SEQ_MASK},
    {"panel_Ifenb", P::IF_ENABLE},      {"panel_ITenb", P::TLM_ENABLE},
    {"panelIact", P::IF_ACTIVE},        {"panelSteud", P::STEU_STATUS},
    {"panelSwstd", P::SWEA_STATUS},     {"panelAlut", P::LUT},
};
// The labels must equal those on the panel exactly; a button whose label differs is taken for a
// telemetry row and gets a popup instead of its page.
constexpr SubPage kSweaSubPages[] = {{"panelSwstd", P::SWEA_STATUS}, {"panelAlut", P::LUT}};

// The status-word sub-pages: block name and the tab after which a row's description starts.
struct StatusWordButtons {
    // The callback name selects the entry, and the block is the name under which the database
    // explains the bits.
    const char* callback;
    const char* block;
    int tabs;
};
constexpr StatusWordButtons kStatusWords[] = {
    {"soh_steud", "ISTEUDig", 3},
    {"soh_swstd", "ISWEASTEDDig", 3},
    {"Button", "IMagHKP", 2},
    {"soh_cps", "ICodePageStatus", 2},
    {"soh_scs", "ISpacecraftStatus", 2},
    {"TelemEnb", "ITelemEnables", 3},
    {"soh_intact", "InterfaceActive", 3},
    {"soh_intenb", "InterfaceEnables", 3},
    {"soh_autolut", "IAutoLUT", 3},
};
constexpr const char* kPartnerEnablesBlock = "QueldarEnables";

// The position counts: the number in a button's name, less one, is the index here.
constexpr P kApidGroups[] = {P::APID_GROUP_1,  P::APID_GROUP_2,  P::APID_GROUP_3,  P::APID_GROUP_4,
                             P::APID_GROUP_5,  P::APID_GROUP_6,  P::APID_GROUP_7,  P::APID_GROUP_8,
                             P::APID_GROUP_9,  P::APID_GROUP_10, P::APID_GROUP_11, P::APID_GROUP_12,
                             P::APID_GROUP_13, P::APID_GROUP_14};
// In page order, since Pdhk_Button derives the page number 1 to 5 from the index.
constexpr P kPartnerDigitalPages[] = {P::PDHK_1, P::PDHK_2, P::PDHK_3, P::PDHK_4, P::PDHK_5};

// The fixed texts of the SEPT-NS and SEPT-E status panels, by button.
struct SeptStatusText {
    // Matched against the control name of the button, not its label.
    std::string_view button;
    std::string_view ns, e;
};
constexpr SeptStatusText kSeptStatusTexts[] = {
    {"BIT_0_DESC", "zero means SEPT NS A-side housekeeping is invalid",
     "zero means SEPT E A-side housekeeping is invalid"},
    {"BIT_1_DESC", "zero means SEPT NS B-side housekeeping is invalid",
     "zero means SEPT E B-side housekeeping is invalid"},
    {"BIT_2_DESC",
     "zero means SEPT-NS TA temperature is reported,\n1 means TB temperature is reported",
     "zero means SEPT-E TA temperature is reported,\n1 means TB temperature is reported"},
    {"BIT_3_DESC", "zero means that SEPT-NS response to cReadDate/cClrIRQ commands is invalid",
     "zero means that SEPT-E response to cReadDate/cClrIRQ commands is invalid"},
    {"SINGLES_DESC", "address of singles counter reported in THIS CYCLE",
     "address of singles counter reported in THIS CYCLE"},
    {"TGEN_DESC", "1 means that SEPT-NS is in tgen mode", "1 means that SEPT-E is in tgen mode"},
};

// The number that follows `prefix` in a control name ("GROUP_12_SHOW" -> 12), or -1.
int numberAfter(std::string_view name, std::string_view prefix) {
    // A name shorter than the prefix is simply unequal to it and also gives -1.
    if (name.substr(0, prefix.size()) != prefix) return -1;
    name.remove_prefix(prefix.size());
    // Requires a digit right after the prefix, so "GROUP_SHOW" gives -1 and is not read as a
    // number.
    if (name.empty() || name.front() < '0' || name.front() > '9') return -1;
    return RowOffsetOf(name);
}
} // namespace

void DetailPanels::registerCallbacks() {
    CallbackRegistry& r = m_services.callbacks();
    // The handlers capture this object, which must therefore exist for as long as the registry can
    // call them.
    r.addControlCallback("soh_idpu", [this](const UiEvent& e) {
        return describeTelemetryRow(e, LimitsTitle::Label, kSummarySubPages);
    });
    // With no sub-pages given, each button of these rows leads to a popup.
    r.addControlCallback("Soh_Steua", [this](const UiEvent& e) {
        return describeTelemetryRow(e, LimitsTitle::Description, {});
    });
    r.addControlCallback("soh_swst", [this](const UiEvent& e) {
        return describeTelemetryRow(e, LimitsTitle::Description, kSweaSubPages);
    });
    // One handler serves all these status words; the captured entry supplies the block and the tab
    // count.
    for (const StatusWordButtons& w : kStatusWords)
        r.addControlCallback(w.callback, [this, w](const UiEvent& e) {
            return describeStatusBit(e, w.block, w.tabs);
        });
    r.addControlCallback("STEDoor", [this](const UiEvent& e) { return STEDoor(e); });
    r.addControlCallback("QuelEnbl", [this](const UiEvent& e) { return QuelEnbl(e); });
    r.addControlCallback("soh_seqmask", [this](const UiEvent& e) { return soh_seqmask(e); });
    r.addControlCallback("ApidSubPan", [this](const UiEvent& e) { return ApidSubPan(e); });
    r.addControlCallback("SepButton", [this](const UiEvent& e) { return SepButton(e); });
    r.addControlCallback("TmpButton", [this](const UiEvent& e) { return TmpButton(e); });
    r.addControlCallback("Queldar_Soh", [this](const UiEvent& e) { return Queldar_Soh(e); });
    r.addControlCallback("Scraft_telem", [this](const UiEvent& e) { return Scraft_telem(e); });
    r.addControlCallback("Pdhk_Button", [this](const UiEvent& e) { return Pdhk_Button(e); });
}

int DetailPanels::describeTelemetryRow(const UiEvent& event, LimitsTitle title,
                                       std::span<const SubPage> subPages) {
    if (event.kind != EventKind::Commit) return 0;
    const std::string label = ownLabel(event);
    // Sub-pages come first: a label found in the list toggles its page, and only the others are
    // looked up in the database as rows.
    for (const SubPage& s : subPages)
        if (label == s.label) {
            toggle(s.page);
            return done();
        }
    show(TelemetryRowDescription(m_services.databases(), label, title));
    return done();
}

int DetailPanels::describeStatusBit(const UiEvent& event, std::string_view block, int tabs) {
    if (event.kind != EventKind::Commit) return 0;
    // A status word without its block in the database has nothing to explain.
    if (auto p = StatusBitDescription(m_services.databases(), block, ownLabel(event), tabs))
        show(*p);
    return done();
}

int DetailPanels::STEDoor(const UiEvent& event) {
    // The door page shows both doors: the upstream one's bits are in the STEU status word.
    const bool steu = on(event, P::DOOR) && (event.control == ui::DOOR::STEU_DOOR_DESC ||
                                             event.control == ui::DOOR::STEU_DOOR_ACTUATOR_DESC);
    return describeStatusBit(event, steu ? "ISTEUDig" : "ISWEASTEDDig", 3);
}

int DetailPanels::QuelEnbl(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    // Unlike describeStatusBit, this one always answers a click: a missing description brings up a
    // popup saying that none is defined.
    if (auto p =
            StatusBitDescription(m_services.databases(), kPartnerEnablesBlock, ownLabel(event), 3))
        show(*p);
    else
        show({std::string(detail::kDescription), std::string(detail::kNoneDefined)});
    return done();
}

int DetailPanels::soh_seqmask(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    const int field = pairedField(event);
    // The bit number comes from the paired field: MASK_BIT_5_DESC leads to MASK_BIT_5 and so to
    // bit 5.
    const int bit =
        field < 0 ? -1 : numberAfter(m_services.ui().control(event.panel, field).name, "MASK_BIT_");
    // The mask has bits 0 to 31. A button without a paired field yields -1 and opens nothing.
    if (bit >= 0 && bit < 32) show(SequenceMaskDescription(m_services.databases(), bit));
    return done();
}

int DetailPanels::ApidSubPan(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    const int group =
        numberAfter(m_services.ui().control(event.panel, event.control).name, "GROUP_");
    // GROUP_12_SHOW gives 12 and toggles entry 11, APID_GROUP_12. Numbers outside 1 to 14 are
    // ignored.
    if (group >= 1 && group <= int(std::size(kApidGroups))) toggle(kApidGroups[group - 1]);
    return done();
}

int DetailPanels::SepButton(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    // Two buttons of this page open the status panels. Its other buttons fall through to the row
    // description at the end.
    if (on(event, P::SEP_PAGE_12) && event.control == ui::SEP_PAGE_12::SEPTNS_STATUS_PANEL) {
        toggle(P::SEP_PAGE_16);
        return done();
    }
    if (on(event, P::SEP_PAGE_12) && event.control == ui::SEP_PAGE_12::SEPTE_STATUS_PANEL) {
        toggle(P::SEP_PAGE_17);
        return done();
    }
    // The two status panels share their button names, so one table serves both and ns picks the
    // column.
    const bool ns = on(event, P::SEP_PAGE_16);
    if (ns || on(event, P::SEP_PAGE_17)) {
        const std::string& button = m_services.ui().control(event.panel, event.control).name;
        // A button that is not in the table gets no popup, though the focus still returns to the
        // command line.
        for (const SeptStatusText& t : kSeptStatusTexts)
            if (button == t.button) {
                show({std::string(detail::kDescription), std::string(ns ? t.ns : t.e)});
                break;
            }
        return done();
    }
    show(SepRowDescription(m_services.databases(), pairedLabel(event), LimitsTitle::Description));
    return done();
}

int DetailPanels::TmpButton(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    // Same lookup as the last step of SepButton; only the title choice differs.
    show(SepRowDescription(m_services.databases(), pairedLabel(event), LimitsTitle::Label));
    return done();
}

int DetailPanels::Queldar_Soh(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    // On the housekeeping page the label belongs to the field beside the button, elsewhere to the
    // button itself.
    const std::string label = on(event, P::PARTNER_HK) ? pairedLabel(event) : ownLabel(event);
    show(PartnerUnitDescription(m_services.databases(), label));
    return done();
}

int DetailPanels::Scraft_telem(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    show(SpacecraftDescription(m_services.databases(), pairedLabel(event)));
    return done();
}

int DetailPanels::Pdhk_Button(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    // Stays 0 when the click comes from none of the five pages.
    int page = 0;
    for (std::size_t i = 0; i < std::size(kPartnerDigitalPages); ++i)
        if (on(event, kPartnerDigitalPages[i])) page = int(i) + 1;
    const int field = pairedField(event);
    // The text now shown in the field goes into the description; it is read only when there is a
    // paired field, and is empty otherwise.
    const std::string shown =
        field < 0 ? std::string() : m_services.ui().GetCtrlString(event.panel, field);
    show(PartnerDigitalDescription(m_services.databases(), page, pairedLabel(event), shown));
    return done();
}

// Finds the field a description button belongs to by dropping "_DESC" from the button's name.
// Callers take a negative result as no field.
int DetailPanels::pairedField(const UiEvent& event) const {
    std::string_view name = m_services.ui().control(event.panel, event.control).name;
    // The length test also keeps the subtraction in the next condition from wrapping below zero,
    // and rejects a name that is nothing but the suffix.
    if (name.size() <= kDescSuffix.size() ||
        name.substr(name.size() - kDescSuffix.size()) != kDescSuffix)
        return -1;
    name.remove_suffix(kDescSuffix.size());
    return m_services.ui().findControl(event.panel, name);
}

std::string DetailPanels::pairedLabel(const UiEvent& event) const {
    const int field = pairedField(event);
    // Without a field the label is empty, and the description functions are called with that empty
    // label.
    return field < 0 ? std::string() : m_services.ui().control(event.panel, field).label;
}

const std::string& DetailPanels::ownLabel(const UiEvent& event) const {
    return m_services.ui().control(event.panel, event.control).label;
}

bool DetailPanels::on(const UiEvent& event, ui::PanelId page) const {
    // Handles of loaded panels are positive; the first test keeps an event without a panel from
    // matching a page that is not loaded.
    return event.panel > 0 && event.panel == m_services.panel(page);
}

void DetailPanels::toggle(ui::PanelId page) {
    const int handle = m_services.panel(page);
    if (handle <= 0) return;
    UserInterface& ui = m_services.ui();
    // Visibility is asked of the user interface each time, so a page hidden by other means is
    // shown again by the next click.
    if (ui.panel(handle).visible)
        ui.HidePanel(handle);
    else
        ui.DisplayPanel(handle);
}

void DetailPanels::show(const DetailPopup& popup) {
    m_services.dialogs().MessagePopup(popup.title, popup.text);
}

// Common end of the handlers, also when there was nothing to show.
int DetailPanels::done() {
    m_services.focus().makeCommandLineActive();
    return 0;
}

} // namespace orv
