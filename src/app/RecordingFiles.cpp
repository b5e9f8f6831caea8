/*
 * Names, opens and fills the telemetry, ARR, log and SCM recordings, and keeps their names in step
 * with the spacecraft and the day. A name starts with the spacecraft's letter once that is known;
 * switchSpacecraft then renames files that lack a letter and opens new ones in place of the other
 * spacecraft's. Telemetry recording asked for too early waits until frameReceived types the
 * command that starts it. Frames are buffered until the buffer fills, flush() is called or the
 * file closes, whereas SCMs and ARRs are flushed as they are written.
 */
#include "app/RecordingFiles.h"

#include "app/Services.h"
#include "ui/panels/Orval.h"

#include <cstdio>

namespace orv {

namespace {
std::string withoutLogDir(const std::string& name) {
    return name.rfind("log/", 0) == 0 ? name.substr(4) : name;
}
} // namespace

// Month 3, day 7 at 09:05 gives 03070905 after the two-digit year. Names resolve to the minute, so
// opening the same kind twice within a minute yields the same name and appends to that file.
std::string RecordingFiles::fileName(Spacecraft s, const LocalTime& t, const char* extension) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "log/%s%02d%02d%02d%02d%02d%s", spacecraftLetter(s),
                  (t.year - 2000) % 100, t.month, t.day, t.hour, t.minute, extension);
    return buf;
}

// dayOfYear counts from 0, so the first day of the year is written 001. The result is 13 digits
// for a four-digit year.
std::string RecordingFiles::timeTag(const LocalTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%03d%02d%02d%02d", t.year, t.dayOfYear + 1, t.hour,
                  t.minute, t.second);
    return buf;
}

std::string RecordingFiles::pathOf(const std::string& name) const {
    return m_services.path(name);
}

// Each kind of recording: its file, its name and the extension the name ends in, in the order of
// RecordingKind.
const RecordingFiles::KindRecord RecordingFiles::kKinds[] = {
    {&RecordingFiles::m_tlm, &RecordingFiles::m_tlmName, ".tlm"},
    {&RecordingFiles::m_arr, &RecordingFiles::m_arrName, ".arr"},
    {&RecordingFiles::m_log, &RecordingFiles::m_logName, ".log"},
    {&RecordingFiles::m_svc, &RecordingFiles::m_svcName, ".svc"},
};

// Without a spacecraft, telemetry is not opened but marked as waiting for a frame; the other kinds
// open under a name without a letter. The name is stored before the file is opened, so after a
// failure it already refers to the file that could not be opened.
bool RecordingFiles::open(RecordingKind kind) {
    if (kind == RecordingKind::Telemetry && m_spacecraft == Spacecraft::None) {
        m_waitingState = 1;
        return false;
    }
    LocalTime now = m_services.clock().now();
    m_dayOfYear = now.dayOfYear;
    std::string& name = nameOf(kind);
    name = fileName(m_spacecraft, now, kKinds[int(kind)].extension);
    RecordingFile& f = file(kind);
    if (!f.open(pathOf(name))) return false;
    if (f.cutOnOpening() > 0)
        m_services.LogEvent("Cut " + std::to_string(f.cutOnOpening()) +
                                " bytes of a partial frame from the end of " + name +
                                " before appending",
                            colors::Yellow);
    return true;
}

void RecordingFiles::close(RecordingKind kind) {
    file(kind).close();
}

void RecordingFiles::showRecordingFile(const std::string& text) {
    if (m_services.isLoaded(ui::PanelId::STATUS))
        m_services.ui().SetCtrlVal(ui::STATUS::REC_FILE, text);
}

// A name given before the spacecraft was known starts with a digit of the year, so it falls
// through to None, as an empty name does.
Spacecraft RecordingFiles::spacecraftOfName(const std::string& name) {
    std::string bare = withoutLogDir(name);
    if (bare.empty()) return Spacecraft::None;
    return bare[0] == 'A' ? Spacecraft::A : bare[0] == 'B' ? Spacecraft::B : Spacecraft::None;
}

void RecordingFiles::renameForSpacecraft(RecordingFile& f, std::string& name) {
    bool wasOpen = f.isOpen();
    // Closing first writes the buffered bytes out under the old name, so they move with the file.
    f.close();
    std::string renamed =
        "log/" + std::string(spacecraftLetter(m_spacecraft)) + withoutLogDir(name);
    // A failed rename leaves the earlier lines in the old file; the new one starts empty.
    std::rename(pathOf(name).c_str(), pathOf(renamed).c_str());
    name = renamed;
    if (wasOpen) f.open(pathOf(renamed));
}

void RecordingFiles::followSpacecraft(RecordingKind kind) {
    std::string& name = nameOf(kind);
    if (name.empty()) return;
    Spacecraft carried = spacecraftOfName(name);
    // A file named before any frame said its spacecraft takes the letter; a file of this
    // spacecraft keeps its name, however often the link came and went; a file of the other
    // spacecraft stays as it is and a new one opens.
    if (carried == m_spacecraft) return;
    if (carried == Spacecraft::None)
        renameForSpacecraft(file(kind), name);
    else
        open(kind);
}

void RecordingFiles::switchSpacecraft(Spacecraft s) {
    // None is ignored, so losing track of the spacecraft keeps the current files and title.
    if (s == Spacecraft::None || s == m_spacecraft) return;
    int panel = m_services.panel(ui::PanelId::CMDPANEL);
    if (panel > 0) {
        UserInterface& ui = m_services.ui();
        ui.SetPanelAttribute(panel, PanelAttr::Title,
                             s == Spacecraft::A ? "Event Log VANTOR_A" : "Event Log VANTOR_B");
        ui.SetPanelAttribute(panel, PanelAttr::BackColor, s == Spacecraft::A ? 0x00CC00 : 0x5577FF);
    }
    // This must precede the followSpacecraft calls, which compare each file's letter with
    // m_spacecraft and build new names from it.
    m_spacecraft = s;
    if (m_tlm.isOpen()) followSpacecraft(RecordingKind::Telemetry);
    // The ARR and log files are followed even while closed, provided they were named before;
    // telemetry and SCM files only while open, since following one may open a file.
    followSpacecraft(RecordingKind::Arr);
    followSpacecraft(RecordingKind::Log);
    if (m_svc.isOpen()) followSpacecraft(RecordingKind::Scm);
    if (m_recording) showRecordingFile(withoutLogDir(m_tlmName));
}

// Moving from state 1 to 2 makes the first frame after a waiting request issue the command; later
// frames return at once.
void RecordingFiles::frameReceived() {
    if (m_waitingState != 1) return;
    m_waitingState = 2;
    // A popup may be open on the command line itself; the line is typed once it has closed.
    m_services.gate().whenOpen([this] { m_services.focus().executeCommandLine("REC ON"); });
}

bool RecordingFiles::dayChanged(const LocalTime& now) const {
    // Testing for inequality rather than a larger number also catches the new year, when the day
    // falls back to 0.
    return m_log.isOpen() && now.dayOfYear != m_dayOfYear;
}

void RecordingFiles::changeDay() {
    m_log.close();
    m_services.eventLog().clearList();
    // Opening the log stores today's day number, which makes dayChanged false again. ARR and SCM
    // files carry on under their old names.
    open(RecordingKind::Log);
    if (m_tlm.isOpen()) {
        open(RecordingKind::Telemetry);
        showRecordingFile(withoutLogDir(m_tlmName));
    }
}

void RecordingFiles::recordOnOff(bool on) {
    if (on && m_spacecraft == Spacecraft::None) {
        m_waitingState = 1;
        showRecordingFile("Wait for telemetry");
        return;
    }
    if (on) {
        open(RecordingKind::Telemetry);
        showRecordingFile(withoutLogDir(m_tlmName));
        // This is set even if the opening failed; recordFrame also checks that the file is open,
        // so frames are then skipped.
        m_recording = true;
    } else {
        m_recording = false;
        showRecordingFile("Not Recording");
        m_tlm.close();
    }
}

// takeFailure answers true once per opening, so a full disk gives one message rather than one per
// frame. The text names the telemetry file whatever f is, so pass only m_tlm.
void RecordingFiles::reportWriteFailure(RecordingFile& f) {
    if (f.takeFailure())
        m_services.LogEvent("Writing " + m_tlmName + " failed: frames are not being recorded",
                            colors::Red);
}

void RecordingFiles::recordFrame(const unsigned char* frame) {
    if (!m_recording || !m_tlm.isOpen()) return;
    // Most frames only enter the buffer, so a disk error shows up when the buffer is written,
    // possibly many frames after it began.
    if (!m_tlm.write(frame, kFrameSize)) reportWriteFailure(m_tlm);
}

void RecordingFiles::recordScm(const unsigned char* bytes, std::size_t size) {
    if (!m_svc.isOpen()) return;
    if (!m_svc.write(bytes, size) || !m_svc.flush())
        if (m_svc.takeFailure())
            m_services.LogEvent("Writing " + m_svcName + " failed: SCMs are not being saved",
                                colors::Red);
}

void RecordingFiles::recordArr(std::string_view line) {
    if (!m_arr.isOpen()) return;
    // Bytes 14-26 of an ARR are its time tag: a repeated reply differs only there.
    constexpr std::size_t kTimeTag = 14, kTimeTagLength = 13;
    m_arrKey.assign(line);
    // Only a line of at least 27 bytes holds a complete time tag; a shorter one is compared whole.
    if (m_arrKey.size() >= kTimeTag + kTimeTagLength) m_arrKey.erase(kTimeTag, kTimeTagLength);
    std::int64_t now = m_services.clock().now().epochSeconds;
    summariseArrRepeats(now);
    std::string_view message = line;
    // The carriage return is dropped from the text kept for the summary because
    // summariseArrRepeats adds its own.
    if (!message.empty() && message.back() == '\r') message.remove_suffix(1);
    if (!m_arrRepeats.admit(m_arrKey, message, 0, now)) return;
    if ((!m_arr.write(line) || !m_arr.flush()) && m_arr.takeFailure())
        m_services.LogEvent("Writing " + m_arrName + " failed: ARRs are not being recorded",
                            colors::Red);
}

void RecordingFiles::summariseArrRepeats(std::int64_t now) {
    m_arrRepeats.summarise(now, [&](std::string_view message, std::uint32_t, std::uint64_t count) {
        // A summary that falls due while the file is closed is not written.
        if (m_arr.isOpen()) {
            m_arr.write(RepeatSummary::summaryText(message, count) + "\r");
            m_arr.flush();
        }
    });
}

void RecordingFiles::summariseRepeats() {
    summariseArrRepeats(m_services.clock().now().epochSeconds);
}

// Telemetry alone needs this: the event log, SCM and ARR writers flush after each write.
void RecordingFiles::flush() {
    if (m_tlm.isOpen() && !m_tlm.flush()) reportWriteFailure(m_tlm);
}

} // namespace orv
