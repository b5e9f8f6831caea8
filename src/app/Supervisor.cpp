/*
 * Runs the console's periodic duties from a timer: each tick redraws the clock, renews the
 * recording files on a day change, flushes them and advances a counter.
 */
#include "app/Supervisor.h"

#include "app/Console.h"

namespace orv {

void Supervisor::showClock() {
    LocalTime now = m_console.clock().now();
    std::string text = dateString(now) + "  " + timeString(now);
    m_console.ui().SetCtrlVal(m_console.panel(ui::PanelId::CMDPANEL), ui::CMDPANEL::CLOCK, text);
}

int Supervisor::Tick() {
    showClock();

    RecordingFiles& files = m_console.recording();
    if (files.dayChanged(m_console.clock().now())) files.changeDay();
    // Frames are written through a buffer; a tick puts them on disk.
    files.flush();

    ++m_tickCounter;
    return 0;
}

int Supervisor::ResetTime(const UiEvent& event) {
    // Only a commit zeroes the counter; other events leave it running.
    if (event.kind != EventKind::Commit) return 0;
    m_tickCounter = 0;
    m_console.makeCommandLineActive();
    return 0;
}

} // namespace orv
