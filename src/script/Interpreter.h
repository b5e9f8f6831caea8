#pragma once
// The keyword interpreter of typed and scripted lines. A keyword is recognised when its text
// occurs in the squeezed line and the line begins with the keyword's first letter (some rows
// have their own rule); the rows are tried in a fixed order and the first that matches is
// executed. A line no row takes, or whose row fails, gets the not-sent report.

#include "cmd/LineInterpreter.h"

#include <functional>
#include <string>
#include <string_view>

namespace orv {

class CommandEncoder;
class DisplayRecall;
class EmailAlerts;
class CommandLine;
class ConditionWait;
class MocLinks;
class PartnerScm;
class QuickCommandFile;
class RecordingFiles;
class Schedule;
class ScmAssembler;
class ScmHeaderPanel;
class ScriptRunner;
class ScriptVariables;
class SequenceRecorder;
class Services;

class Interpreter : public LineInterpreter {
  public:
    static constexpr int kMocWriteTimeoutMs = 5000;

    struct Parts {
        CommandLine& commandLine;
        ScriptRunner& runner;
        ScriptVariables& variables;
        ConditionWait& conditions;
        SequenceRecorder& sequence;
        Schedule& schedule;
        CommandEncoder& encoder;
        ScmHeaderPanel& scmHeader;
        ScmAssembler& assembler;
        RecordingFiles& recording;
        MocLinks& links;
        QuickCommandFile& quickCommands;
        PartnerScm& partnerScm;
        EmailAlerts& email;
        DisplayRecall& display;
    };

    Interpreter(Services& services, Parts parts) : m_services(services), m_parts(parts) {}

    bool InterpretLine(const std::string& squeezed, std::string& raw) override;
    void clearInterpreterStatus() override { m_status = 0; }
    void scriptCanceled() override;
    void pauseScriptQueue() override;
    bool refusesPartnerScms() const override;

    // 0 not recognised, 1 handled.
    int status() const { return m_status; }
    // `sendscm`: partner SCMs and stored-SCM sends are taken while a script runs.
    bool partnerScmsWhileScripting() const { return m_partnerScms; }

    // `quit`: ends the event loop at once, without the closing steps of the main window.
    std::function<void()> endEventLoop;

    // One row of the keyword table.
    struct Row;
    // The keyword of the row that would take the line (its word, as "wait" for both wait
    // rows: "wait until" for the condition wait), or empty when none would; `built` is false
    // for a row whose feature is still to come. Nothing is executed.
    struct Recognised {
        std::string_view keyword;
        bool built = true;
    };
    static Recognised recognise(const std::string& squeezed, const std::string& raw);
    // A set SCM or set CCSDS line that names no field or lacks its value: empty when fine.
    static bool headerFieldNamed(const std::string& raw);

  private:
    enum class Outcome { Handled, NotRecognised, Unhandled };
    Outcome run(const Row& row, const std::string& squeezed, std::string& raw);

    Outcome log(bool on);
    Outcome badcks(bool on);
    Outcome savecmd(bool on);
    Outcome echo(bool on);
    Outcome rec(bool on);
    Outcome quit();
    Outcome set(const std::string& squeezed, const std::string& raw);
    Outcome setMoc(const std::string& squeezed, const std::string& raw);
    Outcome setTelemetryServer(const std::string& raw);
    Outcome setHeaderField(const std::string& raw, std::string_view word, bool ccsds);
    Outcome load(const std::string& squeezed);
    Outcome send(std::string& raw);
    Outcome page(const std::string& raw);

    Services& m_services;
    Parts m_parts;
    int m_status = 0;
    bool m_partnerScms = false;
};

} // namespace orv
