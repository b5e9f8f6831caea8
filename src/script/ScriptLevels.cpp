/*
 * Tracks script nesting by moving an index through a fixed array of records and copying the
 * current record to where the SCM headers read it. up() and down() only move the index and clear
 * nothing. The methods here publish their own changes, but a caller that writes through at() or
 * top() must call publish() itself.
 */
#include "script/ScriptLevels.h"

namespace orv {

void ScriptLevels::init() {
    for (int i = 0; i < kDeepest; ++i)
        m_levels[std::size_t(i)].name = "NO SCRIPT";
    m_levels[0].procedure = "0000";
    publish();
}

void ScriptLevels::resetAll() {
    for (ScriptLevel& level : m_levels) {
        level.lineCounter = 0;
        level.remaining = 0;
        if (level.name != "No Script") level.name = "No Script";
        if (level.procedure != "0000") level.procedure = "0000";
    }
    m_current = 0;
    publish();
}

void ScriptLevels::up() {
    if (m_current < kDeepest) ++m_current;
    publish();
}

void ScriptLevels::down() {
    if (m_current > 0) --m_current;
    publish();
}

void ScriptLevels::setName(std::string_view name) {
    top().name.assign(name.substr(0, kNameChars));
    publish();
}

void ScriptLevels::lineProcessed() {
    ScriptLevel* level = &top();
    // Tested before the count: the line that takes remaining to 0 still belongs to this level, and
    // the next processed line leaves it. Level 0 is cleared but stays current.
    if (level->remaining == 0) {
        level->procedure = "0000";
        level->lineCounter = 0;
        level->name.assign(kNameChars, ' ');
        if (m_current > 0) --m_current;
        level = &top();
    }
    ++level->lineCounter;
    if (level->remaining > 0) --level->remaining;
    publish();
}

void ScriptLevels::publish() {
    const ScriptLevel& level = top();
    m_published.line = level.lineCounter;
    if (m_published.procedure != level.procedure) m_published.procedure = level.procedure;
    if (m_published.name != level.name) m_published.name = level.name;
}

} // namespace orv
