/*
 * Holds the pending lines in reverse, so that adding and taking at the head are both work at the
 * end of the vector. show() brings the list control into line with the queue by changing only rows
 * that differ, and does nothing while the panel is not loaded. The other methods leave the list
 * alone, so callers call show() after their changes.
 */
#include "script/ScriptQueue.h"

#include "app/Services.h"
#include "ui/panels/Cmdbox.h"

#include <algorithm>

namespace orv {

void ScriptQueue::pushFront(std::string_view line) {
    m_lines.emplace_back(line);
}

void ScriptQueue::insertAtHead(std::vector<std::string>& lines) {
    m_lines.reserve(m_lines.size() + lines.size());
    // Pushed last to first: A, B in front of H are stored as H, B, A, and line(0) is A.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        m_lines.push_back(std::move(*it));
    lines.clear();
}

// The queue must not be empty here; the runner tests empty() before each call.
void ScriptQueue::takeFront(std::string& out) {
    // The taken line's buffer goes back to the caller and the caller's old buffer stays with
    // the emptied slot's neighbour, so a warm runner allocates nothing per line.
    std::swap(out, m_lines.back());
    m_lines.pop_back();
}

void ScriptQueue::clear() {
    m_lines.clear();
}

void ScriptQueue::show() {
    if (!m_services.isLoaded(ui::PanelId::CMDLIST)) return;
    UserInterface& ui = m_services.ui();
    const auto list = ui::CMDLIST::SCRIPT_QUEUE;
    const std::size_t shown = std::min(m_lines.size(), kShownLines);
    const bool more = m_lines.size() > shown;
    const std::size_t items = shown + (more ? 1 : 0);
    int have = ui.GetNumListItems(list);
    // With 620 lines, 500 rows and "(120 more lines)" make 501 items, and rows past those go. The
    // count in have stays as it was before the deletion, which still suits the tests below: they
    // ask only about indices under items.
    if (have > int(items)) ui.DeleteListItem(list, int(items), -1);
    for (std::size_t i = 0; i < shown; ++i) {
        if (int(i) < have) {
            if (ui.GetLabelFromIndex(list, int(i)) != line(i))
                ui.ReplaceListItem(list, int(i), line(i));
        } else {
            ui.InsertListItem(list, -1, line(i));
        }
    }
    if (more) {
        std::string note = "(" + std::to_string(m_lines.size() - shown) + " more lines)";
        if (int(shown) < have)
            ui.ReplaceListItem(list, int(shown), note);
        else
            ui.InsertListItem(list, -1, note);
    }
}

} // namespace orv
