#pragma once
// The script runner: takes the queued lines one by one and hands each to the encoder or to the
// keyword interpreter, keeps the level table, and holds whenever something must be waited for
// (the ARR of a sent message, a timed wait, a manual pause, a condition). The supervisor's
// tick resumes it.

#include "script/ScriptLevels.h"
#include "script/ScriptQueue.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class ArrHandler;
class CommandEncoder;
class CommandLine;
class Commanding;
class ConditionWait;
class LineInterpreter;
class ScmAssembler;
class Services;

class ScriptRunner {
  public:
    static constexpr std::size_t kLineLimit = 8192; // a script line is shorter than this
    // The queue never holds more lines than this: a script that starts itself stops here.
    static constexpr std::size_t kQueueLimit = 1000000;

    struct Parts {
        CommandEncoder& encoder;
        Commanding& commanding;
        CommandLine& commandLine;
        const ArrHandler& arr;
        LineInterpreter& interpreter;
        ScmAssembler& assembler;
        ConditionWait& conditions;
    };

    ScriptRunner(Services& services, Parts parts);

    // Start-up, with the SCM header's initialisation.
    void InitScriptState();
    void RunScriptQueue();
    void ResumeScript();
    // The `start` keyword: loads the script named after "start" in the squeezed line in front of
    // the queue. False (not handled) when no script was loaded; the raw line names the file the
    // operator chose in the dialog.
    bool StartScript(std::string_view squeezed, std::string& raw);

    // The supervisor's script duty, on every tick past the ARR wait.
    void pace();
    // The tick counter the timed waits count by.
    std::function<unsigned()> tickCount;

    // ---- the holds
    void manualPause(); // wait, the WAIT button: lamp on
    void timedWait(int ticks);
    void setConditionWait(bool on) { m_conditionWait = on; }
    bool conditionWaiting() const { return m_conditionWait; }
    bool manualPaused() const { return m_manualPause; }
    bool timedWaiting() const { return m_timedWait; }
    bool holding() const { return m_manualPause || m_timedWait || m_conditionWait; }
    // go, GO: every hold released; the runner goes on at the next tick.
    void releaseHolds();
    // cancel: every hold released and the queue emptied; the levels stay until the next resume.
    void cancel();
    // endproc, CANCEL: everything stops and the levels are reset.
    void endAll();

    void setWaitLamp(bool on);
    void showCountdown(int ticks);

    // A hazardous command was cancelled: the script no longer counts as running.
    void scriptCanceled();
    bool scriptRunning() const { return m_scriptRunning; }
    // The not-sent report: a running script waits before its next line.
    void pauseQueue();

    // Lines that run next, in their order (the actions of a true `if`).
    void insertNext(std::vector<std::string>& lines);

    ScriptQueue& queue() { return m_queue; }
    const ScriptQueue& queue() const { return m_queue; }
    ScriptLevels& levels() { return m_levels; }
    const ScriptLevels& levels() const { return m_levels; }
    // The script file started last.
    const std::string& currentScriptFile() const { return m_currentFile; }
    // For tests: a smaller bound on the queue.
    void setQueueLimit(std::size_t lines) { m_queueLimit = lines; }

    // ---- the reading rules, for the script checker too
    struct FileLine {
        std::string text; // tabs made blanks
        std::size_t number = 0;
    };
    // The lines a script file puts into the queue (blank lines are left out) and its
    // procedure number; false when a line is 8192 characters or longer (`longLine` is its
    // number) or the text holds binary data (`longLine` 0).
    static bool splitScript(std::string_view text, std::vector<FileLine>& lines,
                            std::string& procedure, std::size_t& longLine);
    // The file `start NAME` runs: NAME folded to lower case, ".cmd" added when it has no ".",
    // looked for as written and then in cmd/.
    static std::optional<std::filesystem::path> scriptFile(const std::string& workDir,
                                                           std::string& name);
    enum class LineKind { Command, Comment, Remark, SpacecraftRemark, Keyword };
    // What the runner does with a line: `raw` is cut at its comment and its indent, `lowered`
    // is it in lower case.
    static LineKind classify(std::string& raw, std::string& lowered, std::string& working);

  private:
    enum class Loaded { Yes, Cancelled, Refused };
    Loaded loadScript(std::string& raw);
    bool readScript(const std::string& path, const std::string& shownName,
                    std::vector<std::string>& lines, std::string& procedure);
    void runLine(std::string& raw);
    void encode(const std::string& raw);
    void setScriptRunning(bool on);

    Services& m_services;
    Parts m_parts;
    ScriptQueue m_queue;
    ScriptLevels m_levels;
    bool m_manualPause = false;
    bool m_timedWait = false;
    int m_waitTicks = 0;
    unsigned m_waitStart = 0;
    bool m_conditionWait = false;
    bool m_scriptRunning = false;
    bool m_stopped = false; // the line just run stopped the runner
    std::string m_currentFile;
    std::size_t m_queueLimit = kQueueLimit;
    // Reused for every line, so that a warm runner allocates nothing per line.
    std::string m_line, m_working, m_squeezed, m_lowered;
    std::vector<std::string> m_loading;
};

// The procedure number a script line gives: from its first digit, up to four digits or ".",
// right-aligned in four characters filled with "0"; empty when the line has no digit.
std::string procedureNumber(std::string_view line);

} // namespace orv
