// Feeds arbitrary files to the console as an operator keeps them in the mission directory and
// uses them: a script in cmd/ run by `start`, a schedule in cmd/ loaded by `schedule`, a display
// configuration in cfg/ recalled by `page`. The keyword line goes through the command line, then
// the supervisor ticks a bounded number of times, so that scripts run their lines (levels, `if`,
// variables, waits, nested `start`) and schedule entries come due. No file may crash the
// console, hang it or read out of bounds.
//
// Input: one byte for the kind (script, schedule, layout), one for the number of ticks (0 to
// 64), then the file's content.

#include "FuzzConsole.h"
#include "MissionSweep.h"
#include "main/HeadlessDialogs.h"
#include "script/Schedule.h"
#include "script/ScriptRunner.h"
#include "script/ScriptVariables.h"
#include "script/SequenceRecorder.h"

#include "alert/EmailAlerts.h"
#include "app/EventLog.h"
#include "app/RecordingFiles.h"
#include "cmd/CommandEncoder.h"
#include "cmd/ScmAssembler.h"
#include "ui/DisplayLayouts.h"
#include "ui/panels/Cmdbox.h"
#include "ui/panels/Orval.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

constexpr int kMostTicks = 64;
// A script that starts itself twice doubles the queue every tick; a small bound keeps an input
// to milliseconds while still reaching the refusal.
constexpr std::size_t kQueueLimit = 4096;
// The clock stands still but for the ticks: each moves it a minute, so that a schedule's entries
// come due one after another from the start of the sample plan.
constexpr std::int64_t kSecondsPerTick = 60;
constexpr std::string_view kPlanStart = "27 03 02 08:00:00 ";
constexpr const char* kStartLayout = "cfg/fuzz-start.srd";

// Text that could reach past the mission copy is left out: a telemetry server of the input's
// choosing (`set tsrv`), and paths that climb out of it or name the system's own files
// (sequence recording writes where its line says; /proc/./kcore never ends).
bool staysInMission(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : {"tsrv", "..", "/dev", "/proc", "/sys"})
        if (lowered.find(word) != std::string::npos) return false;
    return true;
}

void commit(orv::UserInterface& ui, int panel, int control) {
    ui.fireControlEvent({panel, control, orv::EventKind::Commit, 0, 0});
}

struct Harness {
    std::FILE* devNull = std::fopen("/dev/null", "w");
    orv::HeadlessDialogs dialogs{devNull};
    orv::fuzz::FuzzConsole console{dialogs};
    fs::path mission = console.directory();
    std::string startLayout = writeStartLayout();
    orv::fuzz::MissionSweep sweep{mission};
    std::int64_t planStart = 0;

    Harness() {
        // A script's `quit` would end the run: one console serves every input.
        console->interpreter().endEventLoop = [] {};
        console->scripts().setQueueLimit(kQueueLimit);
        planStart = orv::Schedule::entryTime(std::string(kPlanStart) + "x").value_or(0);
    }

    // The layout of start-up, recalled after an input changed it.
    std::string writeStartLayout() {
        std::string bytes = console->layouts().record().bytes();
        write(kStartLayout, bytes);
        return bytes;
    }

    void write(const fs::path& relative, std::string_view content) {
        std::ofstream(mission / relative, std::ios::binary | std::ios::trunc)
            .write(content.data(), std::streamsize(content.size()));
    }

    void run(std::string_view keywordLine, int ticks) {
        console.clock().set(planStart);
        console->executeCommandLine(keywordLine);
        for (int i = 0; i < ticks && !idle(); ++i) {
            console.clock().advance(kSecondsPerTick);
            console->Tick();
        }
    }

    // Nothing left that a tick would move on: no schedule entry, and the script runner has
    // ended or holds for what no tick brings (the operator's GO, or telemetry, which this
    // console never receives).
    bool idle() {
        orv::ScriptRunner& runner = console->scripts();
        if (console->schedule().entries() > 0 || runner.timedWaiting()) return false;
        return runner.holding() || runner.queue().empty();
    }

    // Whatever the input left running or switched on is stopped, so that the next input starts
    // from the same console.
    void reset() {
        orv::Console& c = *console;
        orv::UserInterface& ui = c.ui();
        c.scripts().endAll();
        c.scripts().ResumeScript(); // the queue is empty: the runner stops and levels reset
        if (c.schedule().entries() > 0) ui.ClearListCtrl(orv::ui::SCHEDULE::SCHEDULE_LIST);
        if (c.variables().count() > 0) ui.ClearListCtrl(orv::ui::SCRIPT::VAR_LIST);
        if (c.sequence().recording()) c.sequence().endsequence();
        if (c.recording().scmFile().isOpen()) c.recording().close(orv::RecordingKind::Scm);
        c.scmAssembler().setSavingCommands(false);
        c.encoder().scriptFlags().badChecksum = false;
        c.email().setEnabled(false);
        c.eventLog().setFileLogging(false);
        c.eventLog().setListDisplay(true);
        for (const auto control : {orv::ui::STATUS::REC_SWITCH, orv::ui::STATUS::TLM_SWITCH}) {
            if (ui.GetCtrlNumber(control) == 0) continue;
            ui.SetCtrlVal(control, 0.0);
            commit(ui, ui.panelOf(control), control);
        }
        if (c.layouts().record().bytes() != startLayout) c.layouts().recall(kStartLayout);
        console.clock().set(planStart);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One console for the whole run (start-up reads every database), never destroyed: Qt's own
    // threads may still run when the process ends.
    static Harness& h = *new Harness;
    const orv::fuzz::InputScope input;
    if (size < 2) return 0;
    const int kind = data[0] % 3;
    const int ticks = data[1] % (kMostTicks + 1);
    const std::string_view content(reinterpret_cast<const char*>(data + 2), size - 2);
    switch (kind) {
    case 0: // a script
        if (!staysInMission(content)) return 0;
        h.write("cmd/fuzz.cmd", content);
        h.run("start fuzz", ticks);
        break;
    case 1: // a schedule
        if (!staysInMission(content)) return 0;
        h.write("cmd/fuzz.sch", content);
        h.run("schedule fuzz", ticks);
        break;
    default: // a display configuration
        h.write("cfg/fuzz.srd", content);
        h.run("page fuzz", ticks);
        break;
    }
    h.reset();
    h.sweep();
    h.console.afterInput();
    return 0;
}
