#pragma once
// The event log: every report to the operator is one coloured, time-stamped, upper-case line in
// the command panel's list and in the day's .log file. The list keeps the last 5000 lines (the
// file keeps every line), and a message that floods in is summed up (RepeatSummary), so no input
// fills memory or the disk.

#include "app/RecordingFile.h"
#include "app/RepeatSummary.h"
#include "rt/Clock.h"
#include "rt/Color.h"
#include "rt/Subscribers.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class RecordingFiles;
class Services;

enum class LogKind {
    Plain,
    CommandEcho, // the text of a command line just sent: its quoted part keeps its case
};

class EventLog {
  public:
    static constexpr std::size_t kListLineLimit = 5500;
    // The list holds at most this many lines; past it the oldest 500 go at once.
    static constexpr int kListLines = 5000;
    static constexpr int kListLinesTrimmed = 500;

    EventLog(Services& services, RecordingFiles& recording)
        : m_services(services), m_recording(recording) {}

    void LogEvent(std::string_view text, Rgb color, LogKind kind = LogKind::Plain);

    // The script interpreter's echo and log directives, and start-up's first line.
    void setListDisplay(bool on) { m_listDisplay = on; }
    bool listDisplay() const { return m_listDisplay; }
    void setFileLogging(bool on) { m_fileLogging = on; }
    bool fileLogging() const { return m_fileLogging; }
    void setNextLineBlue() { m_nextLineBlue = true; }
    // The script switches' messages go straight into the list and the file, past the echo and
    // log switches and the upper-case rule: the list line in its colour (empty: none), the file
    // text after the date and time (empty: none; it brings its own line end).
    void logDirect(std::string_view listText, Rgb color, std::string_view fileText);

    // Day change: the list starts again empty.
    void clearList();
    // Once a tick: the summaries of floods whose interval has ended.
    void summariseRepeats();
    // At the end of the run: the summaries of every flood still being counted.
    void finishRepeats();

    // Every line as written to the file (without CR LF), with its colour; the headless harness
    // prints them.
    using Listener = Subscribers<Rgb, std::string_view>::Subscriber;
    void addListener(Listener listener) { m_listeners.subscribe(std::move(listener)); }

    // Text of a line as the file gets it, without CR LF (exposed for tests).
    static void formatText(std::string& out, std::string_view text, LogKind kind);

  private:
    void appendToList(Rgb color, std::string_view line);
    void summariseRepeats(const LocalTime& now, std::int64_t seconds);
    // Writes one line whose text is already formatted.
    void writeLine(const LocalTime& now, std::string_view text, Rgb color);

    Services& m_services;
    RecordingFiles& m_recording;
    bool m_listDisplay = true;
    bool m_fileLogging = true;
    bool m_nextLineBlue = false;
    int m_lineCounter = 1;
    int m_listLines = 0;
    bool m_reportingFailure = false;
    RepeatSummary m_repeats;
    std::string m_text; // reused for every line
    std::string m_fileLine;
    std::string m_listLine;
    Subscribers<Rgb, std::string_view> m_listeners;
};

} // namespace orv
