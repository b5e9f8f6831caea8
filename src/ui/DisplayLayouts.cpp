/*
 * Saves and recalls the places of the program's panels through one record, m_record. Saving
 * captures the main window and each panel that has a handle, then writes the record to a chosen
 * file. Recalling merges a file into the record and applies it, the main window first and then the
 * triples in the order of kApplyOrder. Both directions find a triple's panel through
 * panelOfTriple, so they agree on which panel a triple stands for.
 */
#include "ui/DisplayLayouts.h"

#include "app/Services.h"
#include "ui/ReachablePlace.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>

namespace orv {

namespace {

using P = ui::PanelId;

struct TriplePanel {
    int triple;
    P panel;
};

// The panel of each triple; triple 58 is the command verification panel a second time.
constexpr TriplePanel kTriples[] = {
    {1, P::STATUS},          {2, P::CMDLIST},         {3, P::MESSAGE_PAGE},
    {4, P::CODE_PAGE},       {5, P::IDPU_SUMMARY},    {6, P::SWEA_STATUS},
    {7, P::RAW_APID2},       {8, P::STEU_STATUS},     {9, P::ARR_VIEW},
    {10, P::SWEA},           {11, P::STEU},           {12, P::MAG},
    {13, P::RAW_APID1},      {14, P::BURST},          {15, P::TLM_ENABLE},
    {16, P::IF_ENABLE},      {17, P::DOOR},           {18, P::VERIFY},
    {19, P::SC_STATUS},      {20, P::CMDPANEL},       {21, P::EVENT_PAGE},
    {22, P::SCRIPT},         {23, P::IF_ACTIVE},      {24, P::LUT},
    {25, P::APID_GROUP_1},   {26, P::APID_GROUP_2},   {27, P::APID_GROUP_3},
    {28, P::APID_GROUP_4},   {29, P::APID_GROUP_5},   {30, P::APID_GROUP_6},
    {31, P::APID_GROUP_7},   {32, P::APID_GROUP_8},   {33, P::APID_GROUP_9},
    {34, P::APID_GROUP_10},  {35, P::APID_GROUP_11},  {36, P::IDPU_APIDS},
    {37, P::PARTNER_APIDS},  {38, P::APID_GROUP_12},  {39, P::APID_GROUP_13},
    {40, P::APID_GROUP_14},  {41, P::TABLE_PAGE_34},  {42, P::TABLE_PAGE_35},
    {43, P::TABLE_PAGE_36},  {44, P::TABLE_PAGE_37},  {45, P::TABLE_PAGE_38},
    {46, P::TABLE_PAGE_39},  {47, P::TABLE_PAGE_40},  {48, P::TABLE_PAGE_43},
    {49, P::TABLE_PAGE_4},   {50, P::TABLE_PAGE_5},   {51, P::PARTNER_HK},
    {52, P::HK_CHART},       {53, P::SEP_PAGE_16},    {54, P::SEP_PAGE_17},
    {55, P::RELAY_CLIENTS},  {56, P::SCHEDULE},       {57, P::SCM_HEADER},
    {58, P::VERIFY},         {59, P::APID_SUMMARY},   {60, P::QUICKCMD},
    {61, P::SEP_PAGE_11},    {62, P::SEP_PAGE_12},    {63, P::SEP_PAGE_13},
    {64, P::SEP_PAGE_14},    {65, P::SEP_PAGE_15},    {66, P::SEP_PAGE_2},
    {67, P::SEP_PAGE_18},    {68, P::SEP_PAGE_3},     {69, P::SEP_PAGE_19},
    {70, P::SEP_PAGE_4},     {71, P::SEP_PAGE_20},    {72, P::SEP_PAGE_1},
    {106, P::PDHK_1},        {107, P::PDHK_2},        {108, P::PDHK_3},
    {109, P::PDHK_4},        {110, P::SPACECRAFT_1},  {111, P::SPACECRAFT_2},
    {112, P::SPACECRAFT_3},  {113, P::PDHK_5},        {114, P::SEQ_MASK},
    {115, P::TABLE_PAGE_41}, {116, P::TABLE_PAGE_42}, {117, P::TEMPERATURES},
    {118, P::TEMP_CHART_1},  {119, P::TEMP_CHART_2},  {120, P::TEMP_CHART_3},
    {121, P::TABLE_PAGE_7},  {122, P::TABLE_PAGE_8},  {123, P::TABLE_PAGE_6},
};
// Triples 73 to 104: the sequence panels of sequences 0 to 31.
constexpr int kFirstSequenceTriple = 73;
constexpr int kSequencePanels = 32;

// Triple 73 gives SEQ_PAGE_1 and triple 104 SEQ_PAGE_32, which needs those enumerators to be
// consecutive. For triples 0 and 105 found is false, and the returned MAIN must not be used.
P panelOfTriple(int triple, bool& found) {
    found = true;
    if (triple >= kFirstSequenceTriple && triple < kFirstSequenceTriple + kSequencePanels)
        return P(int(P::SEQ_PAGE_1) + triple - kFirstSequenceTriple);
    for (const TriplePanel& t : kTriples)
        if (t.triple == triple) return t.panel;
    found = false;
    return P::MAIN;
}

// The order in which a recall applies the triples; 0 marks the moment the command panel becomes
// the active panel. Triple 58 comes after 18, so it decides where the verification panel goes.
struct Run {
    // Both ends are included, so {51, 51} applies a single triple.
    int from, to;
};
// Covers each triple from 1 to 123 once, except the reserved 105. A triple left out here would
// still be saved but not applied on recall.
constexpr Run kApplyOrder[] = {{1, 2},     {4, 9},     {51, 51},  {10, 20}, {22, 22},  {36, 37},
                               {52, 52},   {57, 60},   {3, 3},    {21, 21}, {23, 23},  {0, 0},
                               {24, 35},   {38, 50},   {61, 72},  {53, 56}, {73, 104}, {106, 109},
                               {113, 113}, {110, 112}, {114, 123}};

std::optional<std::string> readFile(const std::string& path) {
    // Binary mode keeps the bytes as stored; DisplayConfiguration::read judges a file by its exact
    // length and removes the extra CRs itself.
    std::ifstream in(path, std::ios::binary);
    // Only a file that cannot be opened gives no value. An empty one gives an empty string, which
    // recall reports as 0 bytes supplied.
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

void DisplayLayouts::registerCallbacks() {
    CallbackRegistry& r = m_services.callbacks();
    r.addMenuCallback("SaveDisplay", [this](int item) { SaveDisplay(item); });
    r.addMenuCallback("RecallDisplay", [this](int item) { RecallDisplay(item); });
}

// Copies the current places into the record. Triples without a panel keep the values they had, so
// what an earlier recall read for them is written out again. Triples 18 and 58 receive the same
// values, as both name the verification panel.
void DisplayLayouts::capture() {
    UserInterface& ui = m_services.ui();
    if (const int main = m_services.panel(P::MAIN)) {
        const Panel& p = ui.panel(main);
        m_record.set(0, 0, p.top);
        m_record.set(0, 1, p.left);
        m_record.set(0, 2, packMainWindowSize(p.width, p.height, int(p.state)));
    }
    for (int triple = 1; triple < DisplayConfiguration::kTriples; ++triple) {
        bool found = false;
        const P id = panelOfTriple(triple, found);
        const int handle = found ? m_services.panel(id) : 0;
        if (!handle) continue;
        const Panel& p = ui.panel(handle);
        m_record.set(triple, 0, p.top);
        m_record.set(triple, 1, p.left);
        m_record.set(triple, 2, p.visible ? 1 : 0);
    }
}

void DisplayLayouts::SaveDisplay(int) {
    // Runs before the file dialog, so the record is up to date even when the user then cancels.
    capture();
    const FileSelection chosen =
        m_services.dialogs().FileSelectPopup("cfg", "*.srd", "Display Configuration", true);
    if (chosen.status == FileSelection::Selected) {
        const std::string path = m_services.path(chosen.path);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const std::string bytes = m_record.bytes();
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Flushing here brings out errors while they can still be reported. The test also catches
        // a file that could not be opened, because the stream is then already in a failed state.
        if (!out.flush())
            m_services.LogEvent("Can't write the display configuration " + path, colors::Red);
    }
    m_services.focus().makeCommandLineActive();
}

// Uses the named file if it exists and otherwise asks for one. Returns false when the dialog is
// not confirmed or the file cannot be read; the record and the panels are then unchanged.
bool DisplayLayouts::recall(std::string_view fileName) {
    std::string path;
    if (!fileName.empty() && std::filesystem::exists(m_services.path(fileName)))
        path = m_services.path(fileName);
    if (path.empty()) {
        const FileSelection chosen =
            m_services.dialogs().FileSelectPopup("cfg", "*.srd", "Display Configuration");
        if (chosen.status != FileSelection::Selected) return false;
        path = m_services.path(chosen.path);
    }
    const auto bytes = readFile(path);
    if (!bytes) {
        m_services.LogEvent("Can't read the display configuration " + path, colors::Yellow);
        return false;
    }
    // Bytes the file does not supply keep the record's earlier values, from the last capture or
    // recall, and apply uses them like the rest. A file of 1200 bytes reaches triples 0 to 99.
    const std::size_t supplied = m_record.read(*bytes);
    if (supplied < DisplayConfiguration::kBytes)
        m_services.LogEvent("Display configuration " + path + " holds " + std::to_string(supplied) +
                                " of " + std::to_string(DisplayConfiguration::kBytes) +
                                " bytes: the panels it does not reach keep their last places",
                            colors::Yellow);
    apply();
    m_services.focus().makeCommandLineActive();
    return true;
}

void DisplayLayouts::apply() {
    applyMainWindow();
    for (const Run& run : kApplyOrder) {
        // The {0, 0} entry is a marker and not the main window's triple, which applyMainWindow has
        // already handled.
        if (run.from == 0) {
            UserInterface& ui = m_services.ui();
            if (const int cmd = m_services.panel(P::CMDPANEL)) ui.SetActivePanel(cmd);
            m_services.focus().makeCommandLineActive();
            continue;
        }
        for (int triple = run.from; triple <= run.to; ++triple)
            applyTriple(triple);
    }
}

void DisplayLayouts::applyMainWindow() {
    const int main = m_services.panel(P::MAIN);
    if (!main) return;
    UserInterface& ui = m_services.ui();
    const MainWindowValues v =
        unpackMainWindow(m_record.value(0, 0), m_record.value(0, 1), m_record.value(0, 2));
    const Panel& p = ui.panel(main);
    // A stored size of 0 is replaced by the present one here, so that the reachable place is
    // worked out for the size the window really has.
    WindowPlace place{v.top, v.left, v.width > 0 ? v.width : p.width,
                      v.height > 0 ? v.height : p.height};
    place = reachablePlace(place, ui.screens());
    ui.SetPanelPos(main, place.top, place.left);
    // Both sizes have to be present; with only one stored, the window keeps its width and height.
    if (v.width > 0 && v.height > 0) {
        ui.SetPanelAttribute(main, PanelAttr::Width, v.width);
        ui.SetPanelAttribute(main, PanelAttr::Height, v.height);
    }
    // Set last, after the position and size have been given.
    ui.SetPanelAttribute(main, PanelAttr::WindowState, v.state);
}

void DisplayLayouts::applyTriple(int triple) {
    bool found = false;
    const P id = panelOfTriple(triple, found);
    const int handle = found ? m_services.panel(id) : 0;
    // Skips the reserved triple as well as panels that have no handle.
    if (!handle) return;
    UserInterface& ui = m_services.ui();
    const Panel& p = ui.panel(handle);
    // Panels are kept within the page area, whereas the main window is fitted to the screens. The
    // record holds no size for a panel, so its present one is used.
    const ScreenArea& pages = ui.pageArea();
    const WindowPlace place =
        reachablePlace({m_record.value(triple, 0), m_record.value(triple, 1), p.width, p.height},
                       std::span<const ScreenArea>(&pages, 1));
    // The position comes before the visibility, so a hidden panel appears directly in its new
    // place.
    ui.SetPanelPos(handle, place.top, place.left);
    // Any value other than 0 counts as visible, though capture writes only 0 or 1.
    if (m_record.value(triple, 2) != 0)
        ui.DisplayPanel(handle);
    else
        ui.HidePanel(handle);
}

} // namespace orv
