#pragma once
// The eleven script levels: level 0 stands for lines typed by hand, levels 1 to 10 for nested
// scripts. The current level's name, procedure number and line counter go into every SCM
// header, so every change is handed on to the message assembly at once.

#include "cmd/ScmAssembler.h"

#include <array>
#include <string>
#include <string_view>

namespace orv {

struct ScriptLevel {
    std::string name;
    std::string procedure = "0000";
    int lineCounter = 0;
    long remaining = 0; // lines of this script still in the queue
};

class ScriptLevels {
  public:
    static constexpr int kDeepest = 10;
    static constexpr std::size_t kNameChars = 32;

    // Where the current level's place is written for the SCM headers.
    explicit ScriptLevels(ScmAssembler::ScriptInfo& published) : m_published(published) {}

    // Start-up: levels 0 to 9 are "NO SCRIPT", level 0's number "0000".
    void init();
    // Every level "No Script", nothing remaining, and level 0 current.
    void resetAll();

    int current() const { return m_current; }
    ScriptLevel& at(int level) { return m_levels[std::size_t(level)]; }
    const ScriptLevel& at(int level) const { return m_levels[std::size_t(level)]; }
    ScriptLevel& top() { return at(m_current); }

    // A new script: one level up, or level 10 again when that is reached.
    void up();
    void down();
    void setName(std::string_view name);

    // After each line the runner processed: a level whose script has ended is cleared and left,
    // then the line counts for the current level.
    void lineProcessed();

    // Hands the current level's place to the SCM headers.
    void publish();

  private:
    std::array<ScriptLevel, kDeepest + 1> m_levels;
    int m_current = 0;
    ScmAssembler::ScriptInfo& m_published;
};

} // namespace orv
