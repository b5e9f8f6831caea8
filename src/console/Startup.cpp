/*
 * Brings the console from nothing to its first visible panels. run() calls the steps in order, and
 * each relies on the ones before: panels are loaded first because later steps write to them, the
 * configuration names the quick command file, and database warnings wait until the event log is
 * open. Progress shows as lamps on the splash panel. A step that cannot go on returns false, and
 * run() turns that into an exit status; no status means the console runs.
 */
#include "console/Startup.h"

#include "app/ConfigurationCheck.h"
#include "app/RecordingFiles.h"
#include "app/Services.h"
#include "db/DatabaseFiles.h"
#include "ui/DisplayLayouts.h"
#include "ui/QuickCommandPanel.h"
#include "ui/panels/Cmdbox.h"

#include <filesystem>

namespace orv {

namespace {

using P = ui::PanelId;

// Every panel, in the order it is loaded.
constexpr P kLoadOrder[] = {
    P::SPLASH,        P::MAIN,          P::STATUS,
    P::CMDLIST,       P::CMDPANEL,      P::IF_ENABLE,
    P::TLM_ENABLE,    P::IDPU_SUMMARY,  P::RAW_APID2,
    P::ARR_VIEW,      P::DOOR,          P::EMAIL,
    P::PTLM_ENABLE,   P::RAW_APID1,     P::SCRIPT,
    P::IDPU_APIDS,    P::PARTNER_APIDS, P::HK_CHART,
    P::CMDROW_VIEW,   P::LOGLINE_VIEW,  P::VERIFY_ENTRY_VIEW,
    P::VERIFY,        P::HELP,          P::SCM_HEADER,
    P::APID_SUMMARY,  P::QUICKCMD,      P::BURST,
    P::MAG,           P::STEU,          P::SWEA,
    P::STEU_STATUS,   P::SWEA_STATUS,   P::CODE_PAGE,
    P::SC_STATUS,     P::MESSAGE_PAGE,  P::IF_ACTIVE,
    P::LUT,           P::APID_GROUP_1,  P::APID_GROUP_2,
    P::APID_GROUP_3,  P::APID_GROUP_4,  P::APID_GROUP_5,
    P::APID_GROUP_6,  P::APID_GROUP_7,  P::APID_GROUP_8,
    P::APID_GROUP_9,  P::APID_GROUP_10, P::APID_GROUP_11,
    P::APID_GROUP_12, P::APID_GROUP_13, P::APID_GROUP_14,
    P::TABLE_PAGE_34, P::TABLE_PAGE_35, P::TABLE_PAGE_36,
    P::TABLE_PAGE_37, P::TABLE_PAGE_38, P::TABLE_PAGE_39,
    P::TABLE_PAGE_40, P::TABLE_PAGE_41, P::TABLE_PAGE_42,
    P::TABLE_PAGE_43, P::SEP_PAGE_11,   P::SEP_PAGE_12,
    P::SEP_PAGE_13,   P::SEP_PAGE_14,   P::SEP_PAGE_15,
    P::SEP_PAGE_16,   P::SEP_PAGE_17,   P::SEP_PAGE_18,
    P::SEP_PAGE_19,   P::SEP_PAGE_20,   P::SEP_PAGE_1,
    P::SEP_PAGE_2,    P::SEP_PAGE_3,    P::SEP_PAGE_4,
    P::RELAY_CLIENTS, P::CLIENT_NOTICE, P::SCHEDULE,
    P::TABLE_PAGE_4,  P::TABLE_PAGE_5,  P::TEMPERATURES,
    P::TEMP_CHART_1,  P::TEMP_CHART_2,  P::TEMP_CHART_3,
    P::TABLE_PAGE_6,  P::TABLE_PAGE_7,  P::TABLE_PAGE_8,
    P::EVENT_PAGE,    P::SEQ_PAGE_1,    P::SEQ_PAGE_2,
    P::SEQ_PAGE_3,    P::SEQ_PAGE_4,    P::SEQ_PAGE_5,
    P::SEQ_PAGE_6,    P::SEQ_PAGE_7,    P::SEQ_PAGE_8,
    P::SEQ_PAGE_9,    P::SEQ_PAGE_10,   P::SEQ_PAGE_11,
    P::SEQ_PAGE_12,   P::SEQ_PAGE_13,   P::SEQ_PAGE_14,
    P::SEQ_PAGE_15,   P::SEQ_PAGE_16,   P::SEQ_PAGE_17,
    P::SEQ_PAGE_18,   P::SEQ_PAGE_19,   P::SEQ_PAGE_20,
    P::SEQ_PAGE_21,   P::SEQ_PAGE_22,   P::SEQ_PAGE_23,
    P::SEQ_PAGE_24,   P::SEQ_PAGE_25,   P::SEQ_PAGE_26,
    P::SEQ_PAGE_27,   P::SEQ_PAGE_28,   P::SEQ_PAGE_29,
    P::SEQ_PAGE_30,   P::SEQ_PAGE_31,   P::SEQ_PAGE_32,
    P::PARTNER_HK,    P::PDHK_1,        P::PDHK_2,
    P::PDHK_3,        P::PDHK_4,        P::PDHK_5,
    P::SPACECRAFT_1,  P::SPACECRAFT_2,  P::SPACECRAFT_3,
    P::CLOSING,       P::RELAY_SERVERS, P::SEQ_MASK,
};
// The lamp thresholds below count positions in this list, so a change in its length should bring a
// look at them too. MAIN has to stay ahead of its child panels.
static_assert(std::size(kLoadOrder) == 132);

// After these loads (counting the splash panel as load 1) the next lamp lights.
constexpr int kLampAfterLoad[] = {11, 30, 57, 76, 88, 120};

constexpr ui::Ctrl<P::SPLASH> kLampControls[13] = {
    ui::SPLASH::LAMP_1,  ui::SPLASH::LAMP_2,  ui::SPLASH::LAMP_3,  ui::SPLASH::LAMP_4,
    ui::SPLASH::LAMP_5,  ui::SPLASH::LAMP_6,  ui::SPLASH::LAMP_7,  ui::SPLASH::LAMP_8,
    ui::SPLASH::LAMP_9,  ui::SPLASH::LAMP_10, ui::SPLASH::LAMP_11, ui::SPLASH::LAMP_12,
    ui::SPLASH::LAMP_13,
};

} // namespace

// The 13 lamps are shared: six go to panel loading and one to the configuration, which leaves six
// for the databases.
void Startup::lightNextLamp() {
    // Calls after the last lamp do nothing, which keeps the index within 0 to 12 however often the
    // database hook is called.
    if (!m_services.isLoaded(P::SPLASH) || m_lampsLit >= 13) return;
    m_services.ui().SetCtrlVal(kLampControls[m_lampsLit++], 1.0);
}

// Loads every panel in list order and stops at the first failure. The splash panel comes first and
// is displayed at once, so its lamps can be seen while the others load.
bool Startup::loadPanels() {
    UserInterface& ui = m_services.ui();
    int load = 0;
    std::size_t lamp = 0;
    for (P id : kLoadOrder) {
        const ui::PanelResource& res = ui::kPanelResources[static_cast<int>(id)];
        // These three have no parent and pass 0. All others become children of MAIN, whose handle
        // is still 0 until it is loaded, so a child placed before it would turn into a top-level
        // panel.
        bool topLevel = id == P::SPLASH || id == P::MAIN || id == P::RELAY_SERVERS;
        int handle =
            ui.LoadPanel(topLevel ? 0 : m_services.panel(P::MAIN), res.file, res.resourceId);
        if (handle < 0) return false;
        ++load;
        if (id == P::SPLASH) {
            ui.SetCtrlVal(ui::SPLASH::VERSION, kVersionLabel);
            ui.DisplayPanel(handle);
        } else if (id == P::MAIN) {
            ui.SetPanelAttribute(handle, PanelAttr::Title, kVersionLabel);
        }
        // The bound is tested first because lamp reaches 6 after load 120 while 12 loads remain.
        // Example: load 11 is DOOR and lights the first lamp, then load 30 the second.
        if (lamp < std::size(kLampAfterLoad) && load == kLampAfterLoad[lamp]) {
            lightNextLamp();
            ++lamp;
        }
    }
    return true;
}

bool Startup::readConfiguration() {
    const std::string path = m_services.path("cfg/orvalet.cfg");
    auto config = orv::readConfiguration(path);
    if (!config) {
        m_services.dialogs().MessagePopup("ERROR!",
                                          "Can't find orvalet.cfg!" + lookedForText(path));
        return false;
    }
    // The settings are moved into the shared configuration object, where the later steps read
    // them; readQuickCommands takes its file name from there.
    m_services.config() = std::move(*config);
    lightNextLamp();
    return true;
}

// Tries the configured file, and if that fails lets the operator choose another. Only cancelling
// the choice ends start-up.
bool Startup::readQuickCommands() {
    const std::string& name = m_services.config().quickCommandFile;
    if (m_quickCommands.load("cfg/" + name)) return true;
    ModalDialogs& d = m_services.dialogs();
    d.MessagePopup("Can't find CMDx.cfg", "Click OK to select file." +
                                              lookedForText(m_services.path("cfg/" + name)) +
                                              " (cfg/orvalet.cfg line 8)");
    FileSelection chosen = d.FileSelectPopup("cfg", "*.*", "File Name", false, name);
    if (chosen.status != FileSelection::Selected) return false;
    // The operator picked the file: whatever cannot be read of it leaves its fields empty.
    m_quickCommands.load(chosen.path);
    return true;
}

bool Startup::readDatabases() {
    UserInterface& ui = m_services.ui();
    // The hooks capture this and a local reference, so they serve only for the load call below.
    // The listing lines go into the CMDLIST panel, which has to be loaded by then.
    Databases::LoadHooks hooks;
    hooks.lightNextLamp = [this] { lightNextLamp(); };
    hooks.addListingLine = [&](std::string_view line) {
        ui.InsertListItem(ui::CMDLIST::CMD_LIST, -1, line);
    };
    StartupOutcome outcome =
        m_services.databases().load(m_services.workDir(), m_services.dialogs(), hooks);
    if (!outcome.proceed) {
        // Kept in a member because this method can only say yes or no; run() returns it right
        // after.
        m_exitStatus = outcome.exitStatus;
        return false;
    }
    // Neither result is acted on yet: the quit request waits until the console is shown, and the
    // warnings until openRecordingFiles can log them.
    m_quitAtOnce = outcome.quitRequested;
    m_databaseWarnings = std::move(outcome.warnings);
    return true;
}

// Opens the log before anything is reported, so that the configuration and database warnings are
// recorded too. Red marks a file that is not being recorded, yellow a warning.
void Startup::openRecordingFiles() {
    RecordingFiles& files = m_recording;
    EventLog& log = m_services.eventLog();
    bool logOpen = files.open(RecordingKind::Log);
    // The list display is off just for the heading and must be on again before the messages below,
    // which the operator has to see.
    log.setListDisplay(false);
    m_services.LogEvent("Event Log", colors::Black);
    log.setListDisplay(true);
    // Not being recorded is something an operator must learn at once.
    if (!logOpen)
        m_services.LogEvent("Can't open " + files.logFileName() +
                                ": the event log is not being recorded",
                            colors::Red);
    const Configuration& c = m_services.config();
    if (!c.missingLines.empty()) {
        std::string text = "cfg/orvalet.cfg has only " +
                           std::to_string(c.missingLines.front() - 1) + " lines: lines " +
                           std::to_string(c.missingLines.front()) + " to " +
                           std::to_string(c.missingLines.back()) + " are empty";
        m_services.LogEvent(text, colors::Yellow);
    }
    for (const std::string& warning : checkConfiguration(c))
        m_services.LogEvent(warning, colors::Yellow);
    // A damaged database starts the console all the same; the operator learns which one.
    for (const std::string& warning : m_databaseWarnings)
        m_services.LogEvent(warning, colors::Yellow);
    if (!files.open(RecordingKind::Arr))
        m_services.LogEvent("Can't open " + files.arrFileName() + ": ARRs are not being recorded",
                            colors::Red);
    // Only the value 1 sets the waiting state; any other number in the configuration counts as 0.
    files.setWaitingState(c.recordAtFirstFrame == 1 ? 1 : 0);
}

// Replaces the splash panel with the four working panels. The command line is made active last,
// once its panels are on display.
void Startup::showConsole() {
    UserInterface& ui = m_services.ui();
    ui.DiscardPanel(m_services.panel(P::SPLASH));
    for (P id : {P::MAIN, P::STATUS, P::CMDLIST, P::CMDPANEL})
        ui.DisplayPanel(m_services.panel(id));
    m_services.focus().makeCommandLineActive();
}

// A returned number ends the program, even 0; only nullopt lets it run on. Panels that fail to
// load give -1, and a missing configuration or quick command file gives kMissingFileStatus.
std::optional<int> Startup::run() {
    if (!loadPanels()) return -1;
    if (!readConfiguration()) return StartupOutcome::kMissingFileStatus;
    if (!readQuickCommands()) return StartupOutcome::kMissingFileStatus;
    if (!readDatabases()) return m_exitStatus;
    openRecordingFiles();
    // The start-up layout is recorded before the console's first panels are shown.
    m_layouts.captureAtStartUp();
    showConsole();
    // A database section that could not be read ends the console once it is up.
    if (m_quitAtOnce) return 0;
    return std::nullopt;
}

} // namespace orv
