#pragma once
// The four recording files under log/ (telemetry frames, ARRs, the event log, SCMs sent), their
// names, their renewal when the spacecraft or the day changes, and the recording switch.

#include "app/RecordingFile.h"
#include "app/RepeatSummary.h"
#include "app/Spacecraft.h"
#include "rt/Clock.h"

#include <cstddef>
#include <string>

namespace orv {

class Services;

enum class RecordingKind { Telemetry, Arr, Log, Scm };

class RecordingFiles {
  public:
    static constexpr std::size_t kFrameSize = 298;

    explicit RecordingFiles(Services& services) : m_services(services) {}

    // Opens a new file of that kind (closing the current one). A telemetry file needs a known
    // spacecraft; without one the console starts waiting for telemetry and nothing opens. A
    // telemetry file that ends in part of a frame (a console killed while writing it) has that
    // part cut before frames are appended, said once in yellow.
    bool open(RecordingKind kind);
    void close(RecordingKind kind);

    // A complete frame from spacecraft `s` (called for every frame whose identity differs).
    void switchSpacecraft(Spacecraft s);
    void forgetSpacecraft() { m_spacecraft = Spacecraft::None; }
    Spacecraft spacecraft() const { return m_spacecraft; }

    // Called after the spacecraft step of every complete frame: the first frame after the
    // operator (or the configuration) asked for recording starts it.
    void frameReceived();

    // Day change: a new event-log file, and a new telemetry file while recording.
    bool dayChanged(const LocalTime& now) const;
    void changeDay();

    // The recording switch was committed.
    void recordOnOff(bool on);
    // Writes one frame as received, when recording.
    void recordFrame(const unsigned char* frame);
    // The SCM file, while SCM saving is on.
    void recordScm(const unsigned char* bytes, std::size_t size);
    // One ARR line as composed (ending in a carriage return) into the ARR file. The same ARR
    // (its time tag aside) flooding in is summed up as event-log lines are.
    void recordArr(std::string_view line);
    // Once a tick: the ARR file's summaries of floods whose interval has ended; at the end of
    // the run, of every flood still being counted.
    void summariseRepeats();
    void finishRepeats() { summariseArrRepeats(RepeatSummary::kEndOfRun); }

    bool recording() const { return m_recording; }
    int waitingState() const { return m_waitingState; }
    void setWaitingState(int state) { m_waitingState = state; }

    RecordingFile& logFile() { return m_log; }
    RecordingFile& arrFile() { return m_arr; }
    RecordingFile& telemetryFile() { return m_tlm; }
    RecordingFile& scmFile() { return m_svc; }
    const std::string& logFileName() const { return m_logName; }
    const std::string& arrFileName() const { return m_arrName; }
    const std::string& scmFileName() const { return m_svcName; }
    const std::string& telemetryFileName() const { return m_tlmName; }

    // log/ + letter + YYMMDDHHMM + extension
    static std::string fileName(Spacecraft s, const LocalTime& t, const char* extension);
    // YYYYDOYHHMMSS of the local time
    static std::string timeTag(const LocalTime& t);

    // Flushes the telemetry file (once a tick: frames are buffered, lines are not).
    void flush();

  private:
    struct KindRecord {
        RecordingFile RecordingFiles::*file;
        std::string RecordingFiles::*name;
        const char* extension;
    };
    static const KindRecord kKinds[4];
    RecordingFile& file(RecordingKind kind) { return this->*kKinds[int(kind)].file; }
    void showRecordingFile(const std::string& text);
    void reportWriteFailure(RecordingFile& f);
    std::string& nameOf(RecordingKind kind) { return this->*kKinds[int(kind)].name; }
    static Spacecraft spacecraftOfName(const std::string& name);
    void renameForSpacecraft(RecordingFile& f, std::string& name);
    void followSpacecraft(RecordingKind kind);
    std::string pathOf(const std::string& name) const;

    void summariseArrRepeats(std::int64_t now);

    Services& m_services;
    RepeatSummary m_arrRepeats;
    std::string m_arrKey;
    Spacecraft m_spacecraft = Spacecraft::None;
    RecordingFile m_tlm{kFrameSize}, m_arr, m_log, m_svc;
    std::string m_logName, m_arrName, m_svcName, m_tlmName;
    int m_dayOfYear = -1;
    bool m_recording = false;
    int m_waitingState = 0; // 0 idle, 1 waiting for the first frame, 2 started
};

} // namespace orv
