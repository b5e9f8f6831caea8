/*
 * Runs command lines at set times, using the list on the schedule panel as the only store: an
 * item's label is the whole line and its value the due time in epoch seconds. LoadSchedule finds a
 * file and loadFile appends its valid lines. duty looks at the head alone, so an entry waits for
 * those above it even when its own time has passed. ClearSchedule empties the list or drops its
 * front part.
 */
#include "script/Schedule.h"

#include "app/Services.h"
#include "db/DatabaseFiles.h"
#include "script/ScriptFiles.h"
#include "ui/panels/Cmdbox.h"

#include <cstdio>
#include <ctime>

namespace orv {

namespace {
constexpr auto kList = ui::SCHEDULE::SCHEDULE_LIST;
}

// An unloaded panel counts as empty, which keeps duty and ClearSchedule from touching a list that
// is not there.
int Schedule::entries() const {
    if (!m_services.isLoaded(ui::PanelId::SCHEDULE)) return 0;
    return m_services.ui().GetNumListItems(kList);
}

std::optional<std::int64_t> Schedule::entryTime(std::string_view line) {
    // At least one character must follow column 18, so duty can cut the command off at that
    // column.
    if (line.size() <= kTextColumn) return std::nullopt;
    // The copy ends the text for sscanf and keeps digits of the command from being read as part of
    // the seconds.
    std::string text(line.substr(0, kTextColumn));
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // %*c skips one separator of whatever kind and is not counted, so six conversions mean a full
    // date and time.
    if (std::sscanf(text.c_str(), "%2d %2d %2d %d%*c%d%*c%d", &year, &month, &day, &hour, &minute,
                    &second) != 6)
        return std::nullopt;
    // mktime would quietly normalise bad values, turning month 13 into January of the next year,
    // so the ranges are tested first.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 60)
        return std::nullopt;
    std::tm t{};
    // tm_year counts from 1900: 24 becomes 124, the year 2024.
    t.tm_year = year + 100;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A negative value makes mktime work out itself whether daylight saving applies.
    t.tm_isdst = -1;
    std::time_t seconds = std::mktime(&t);
    if (seconds == std::time_t(-1)) return std::nullopt;
    return std::int64_t(seconds);
}

void Schedule::loadFile(const std::string& path, const std::string& shownName) {
    auto text = readWholeFile(path);
    if (!text) return;
    UserInterface& ui = m_services.ui();
    forEachLine(*text, [&](std::string_view line, std::size_t lineNumber) {
        // Lines that do not begin with a digit are skipped without a report, which leaves room for
        // remarks.
        if (line.empty() || line[0] < '0' || line[0] > '9') return true;
        auto when = entryTime(line);
        if (!when) {
            m_services.LogEvent(
                "SCHEDULE " + shownName + " LINE " + std::to_string(lineNumber) +
                    " IS NOT \"YY MM DD HH:MM:SS LINE\", NOT SCHEDULED: " + std::string(line),
                colors::Red);
            return true;
        }
        ui.InsertListItem(kList, -1, line, double(*when));
        return true;
    });
}

std::optional<std::filesystem::path> Schedule::scheduleFile(const std::string& workDir,
                                                            std::string_view squeezed) {
    // Eight is the length of "schedule": "schedulepass1" gives "pass1", then cmd/pass1.sch.
    std::string name(squeezed.size() > 8 ? squeezed.substr(8) : std::string_view());
    if (squeezed.find('.') == std::string_view::npos) name += ".sch";
    return findMissionFile(workDir, "cmd/" + name);
}

bool Schedule::LoadSchedule(std::string_view squeezed, std::string& raw) {
    auto file = scheduleFile(m_services.workDir(), squeezed);
    if (!file) {
        FileSelection chosen = m_services.dialogs().FileSelectPopup("cmd", "*.sch", "File Name");
        if (chosen.status != FileSelection::Selected) return false;
        file = findMissionFile(m_services.workDir(), chosen.path);
        // The caller's line is rewritten to show the chosen file in place of the name that was not
        // found.
        raw = raw.substr(0, 8) + " " + fileNameOf(chosen.path);
        if (!file) {
            m_services.LogEvent("CAN'T OPEN " + chosen.path, colors::Red);
            return false;
        }
    }
    loadFile(file->string(), fileNameOf(file->string()));
    return true;
}

void Schedule::duty() {
    if (entries() == 0) return;
    UserInterface& ui = m_services.ui();
    const std::int64_t due = std::int64_t(ui.GetValueFromIndex(kList, 0));
    const std::int64_t now = m_services.clock().now().epochSeconds;
    if (now < due) return;
    std::string line = ui.GetLabelFromIndex(kList, 0);
    // Removed before it runs, so a command that changes the list cannot make this entry run twice.
    ui.DeleteListItem(kList, 0, 1);
    // Exactly 3600 seconds late is already too late; 3599 still runs.
    if (now - due >= kOverdueSeconds) {
        // Left at the head it would keep every later entry from running.
        m_services.LogEvent("SCHEDULE ENTRY MORE THAN AN HOUR OVERDUE, NOT RUN: " + line,
                            colors::Yellow);
        return;
    }
    m_services.focus().executeCommandLine(line.substr(kTextColumn));
}

int Schedule::ClearSchedule(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    UserInterface& ui = m_services.ui();
    if (event.control == ui::SCHEDULE::CLEAR) {
        ui.ClearListCtrl(kList);
    } else {
        // The entries above the first checked one are removed; the checked entry stays, loses
        // its mark and is the next to run. Later marks stay, for another press.
        const int n = entries();
        // With entries 2 and 4 checked, 0 and 1 go and entry 2 becomes the head. The loop then
        // stops, as its indices no longer fit the list.
        for (int i = 0; i < n; ++i) {
            if (!ui.IsListItemChecked(kList, i)) continue;
            if (i > 0) ui.DeleteListItem(kList, 0, i);
            ui.CheckListItem(kList, 0, false);
            break;
        }
    }
    m_services.focus().makeCommandLineActive();
    return 0;
}

} // namespace orv
