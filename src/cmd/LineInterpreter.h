#pragma once
// What the command line asks of the part that interprets keyword lines and runs scripts.

#include <string>

namespace orv {

class LineInterpreter {
  public:
    // A typed line that is neither a command nor a remark. True when the line was handled;
    // otherwise the not-sent report has been given. A keyword that asked for a file names it
    // in the raw line, so that the event log shows which file was taken.
    virtual bool InterpretLine(const std::string& squeezed, std::string& raw) = 0;
    // Before and after every typed line.
    virtual void clearInterpreterStatus() = 0;
    // A hazardous command was cancelled: the script stops.
    virtual void scriptCanceled() = 0;
    // A line was not sent: a running script waits before its next line.
    virtual void pauseScriptQueue() = 0;
    // A script runs (its level is above 0) and partner SCMs were not allowed meanwhile
    // (sendscm): partner SCMs and sends of stored SCMs are refused.
    virtual bool refusesPartnerScms() const = 0;

  protected:
    ~LineInterpreter() = default;
};

} // namespace orv
