#include "app/RecordingFiles.h"

#include "app/Services.h"
#include "ui/panels/Orval.h"

#include <cstdio>

namespace orv {

namespace {
const char* extensionOf(RecordingKind kind) {
    switch (kind) {
    case RecordingKind::Telemetry:
        return ".tlm";
    case RecordingKind::Arr:
        return ".arr";
    case RecordingKind::Log:
        return ".log";
    case RecordingKind::Scm:
        return ".svc";
    }
    return "";
}

std::string withoutLogDir(const std::string& name) {
    return name.rfind("log/", 0) == 0 ? name.substr(4) : name;
}
} // namespace

std::string RecordingFiles::fileName(Spacecraft s, const LocalTime& t, const char* extension) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "log/%s%02d%02d%02d%02d%02d%s", spacecraftLetter(s),
                  (t.year - 2000) % 100, t.month, t.day, t.hour, t.minute, extension);
    return buf;
}

std::string RecordingFiles::timeTag(const LocalTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%03d%02d%02d%02d", t.year, t.dayOfYear + 1, t.hour,
                  t.minute, t.second);
    return buf;
}

std::string RecordingFiles::pathOf(const std::string& name) const {
    return m_services.path(name);
}

RecordingFile& RecordingFiles::file(RecordingKind kind) {
    switch (kind) {
    case RecordingKind::Telemetry:
        return m_tlm;
    case RecordingKind::Arr:
        return m_arr;
    case RecordingKind::Log:
        return m_log;
    case RecordingKind::Scm:
        return m_svc;
    }
    return m_log;
}

bool RecordingFiles::open(RecordingKind kind) {
    if (kind == RecordingKind::Telemetry && m_spacecraft == Spacecraft::None) {
        m_waitingState = 1;
        return false;
    }
    LocalTime now = m_services.clock().now();
    m_dayOfYear = now.dayOfYear;
    std::string name = fileName(m_spacecraft, now, extensionOf(kind));
    if (kind == RecordingKind::Log)
        m_logName = name;
    else if (kind == RecordingKind::Arr)
        m_arrName = name;
    else if (kind == RecordingKind::Scm)
        m_svcName = name;
    else
        m_tlmName = name;
    return file(kind).open(pathOf(name));
}

void RecordingFiles::close(RecordingKind kind) {
    file(kind).close();
}

void RecordingFiles::showRecordingFile(const std::string& text) {
    if (m_services.isLoaded(ui::PanelId::STATUS))
        m_services.ui().SetCtrlVal(ui::STATUS::REC_FILE, text);
}

void RecordingFiles::renameForSpacecraft(RecordingFile& f, std::string& name) {
    if (name.empty()) return;
    bool wasOpen = f.isOpen();
    f.close();
    std::string renamed =
        "log/" + std::string(spacecraftLetter(m_spacecraft)) + withoutLogDir(name);
    // A failed rename leaves the earlier lines in the old file; the new one starts empty.
    std::rename(pathOf(name).c_str(), pathOf(renamed).c_str());
    name = renamed;
    if (wasOpen) f.open(pathOf(renamed));
}

void RecordingFiles::switchSpacecraft(Spacecraft s) {
    if (s == Spacecraft::None || s == m_spacecraft) return;
    int panel = m_services.panel(ui::PanelId::CMDPANEL);
    if (panel > 0) {
        UserInterface& ui = m_services.ui();
        ui.SetPanelAttribute(panel, PanelAttr::Title,
                             s == Spacecraft::A ? "Event Log VANTOR_A" : "Event Log VANTOR_B");
        ui.SetPanelAttribute(panel, PanelAttr::BackColor, s == Spacecraft::A ? 0x00CC00 : 0x5577FF);
    }
    Spacecraft previous = m_spacecraft;
    m_spacecraft = s;
    if (previous == Spacecraft::None) {
        renameForSpacecraft(m_log, m_logName);
        renameForSpacecraft(m_arr, m_arrName);
        if (m_svc.isOpen()) renameForSpacecraft(m_svc, m_svcName);
        return;
    }
    // From one spacecraft to the other: new files, the old ones stay as they are.
    if (m_tlm.isOpen()) open(RecordingKind::Telemetry);
    open(RecordingKind::Arr);
    open(RecordingKind::Log);
    if (m_svc.isOpen()) open(RecordingKind::Scm);
    if (m_recording) showRecordingFile(withoutLogDir(m_tlmName));
}

void RecordingFiles::frameReceived() {
    if (m_waitingState != 1) return;
    m_waitingState = 2;
    m_services.focus().executeCommandLine("REC ON");
}

bool RecordingFiles::dayChanged(const LocalTime& now) const {
    return m_log.isOpen() && now.dayOfYear != m_dayOfYear;
}

void RecordingFiles::changeDay() {
    m_log.close();
    m_services.eventLog().clearList();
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
        m_recording = true;
    } else {
        m_recording = false;
        showRecordingFile("Not Recording");
        m_tlm.close();
    }
}

void RecordingFiles::reportWriteFailure(RecordingFile& f) {
    if (f.takeFailure())
        m_services.LogEvent("Writing " + m_tlmName + " failed: frames are not being recorded",
                            colors::Red);
}

void RecordingFiles::recordFrame(const unsigned char* frame) {
    if (!m_recording || !m_tlm.isOpen()) return;
    if (!m_tlm.write(frame, kFrameSize)) reportWriteFailure(m_tlm);
}

void RecordingFiles::recordScm(const unsigned char* bytes, std::size_t size) {
    if (!m_svc.isOpen()) return;
    if (!m_svc.write(bytes, size) || !m_svc.flush())
        if (m_svc.takeFailure())
            m_services.LogEvent("Writing " + m_svcName + " failed: SCMs are not being saved",
                                colors::Red);
}

void RecordingFiles::flush() {
    if (m_tlm.isOpen() && !m_tlm.flush()) reportWriteFailure(m_tlm);
}

} // namespace orv
