#pragma once
// A started console with the small command database and a fake command link, for running
// scripts tick by tick; every message the runner sends is answered with a good ARR.

#include "cmd/CommandFixture.h"

#include <string>

namespace orv::test {

// Adds the rows the script tests use to the small database.
inline const std::string kScriptCommandDatabase =
    std::string(kSmallCommandDatabase) + "MAGX 0x205 7 ;1 a unit command with one parameter\n"
                                         "THREE 0x205 8 1 2 ;3 three data bytes\n";

class ScriptFixture : public CommandFixture {
  protected:
    Console& startScripts() {
        startWithLink();
        m_console->databases().setCommandDatabase(kScriptCommandDatabase);
        return *m_console;
    }
    ScriptRunner& runner() { return m_console->scripts(); }
    // Ticks, answering each message sent, until nothing is queued and nothing holds (or n
    // ticks have passed).
    void runToEnd(int n = 200) {
        for (int i = 0; i < n; ++i) {
            std::size_t sent = m_link.written.size();
            m_console->Tick();
            if (m_link.written.size() != sent) replyArr(0);
            if (runner().queue().empty() && !runner().holding() && m_console->arr().idle()) break;
        }
        m_console->Tick();
    }
    std::string queued(std::size_t i) { return runner().queue().line(i); }
    // Header text of message m at [offset, offset + size).
    std::string header(std::size_t m, std::size_t offset, std::size_t size) {
        const auto& bytes = m_link.written.at(m);
        return std::string(bytes.begin() + long(offset), bytes.begin() + long(offset + size));
    }
    bool loggedText(const std::string& text) {
        for (auto& l : m_logged)
            if (l.line.size() > 20 && l.line.substr(20) == text) return true;
        return false;
    }
};

} // namespace orv::test
