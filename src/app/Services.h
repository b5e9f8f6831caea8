#pragma once
// What nearly every part of the console uses: the panel model (which knows the handles of the
// loaded panels), the dialogs, the clock, the event gate, the callback registry, the
// configuration, the databases, the event log, the mission directory and the command line's
// focus. The console makes one bundle and hands it to each subsystem together with the
// subsystems that one calls.

#include "app/CommandLineFocus.h"
#include "app/Configuration.h"
#include "app/EventLog.h"
#include "db/Databases.h"
#include "rt/CallbackRegistry.h"
#include "rt/Clock.h"
#include "rt/EventGate.h"
#include "rt/ModalDialogs.h"
#include "rt/UserInterface.h"
#include "ui/PanelId.h"

#include <string>
#include <string_view>
#include <utility>

namespace orv {

class Services {
  public:
    struct Parts {
        UserInterface& ui;
        ModalDialogs& dialogs;
        Clock& clock;
        EventGate& gate;
        CallbackRegistry& callbacks;
        Configuration& config;
        Databases& databases;
        EventLog& eventLog;
        std::string workDir; // the mission directory: cfg/, database/, log/, cmd/, scm/
    };

    explicit Services(Parts parts) : m_parts(std::move(parts)), m_focus(*this) {}
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    UserInterface& ui() { return m_parts.ui; }
    const UserInterface& ui() const { return m_parts.ui; }
    ModalDialogs& dialogs() { return m_parts.dialogs; }
    Clock& clock() { return m_parts.clock; }
    EventGate& gate() { return m_parts.gate; }
    CallbackRegistry& callbacks() { return m_parts.callbacks; }
    Configuration& config() { return m_parts.config; }
    const Configuration& config() const { return m_parts.config; }
    Databases& databases() { return m_parts.databases; }
    const Databases& databases() const { return m_parts.databases; }
    EventLog& eventLog() { return m_parts.eventLog; }
    void LogEvent(std::string_view text, Rgb color, LogKind kind = LogKind::Plain) {
        m_parts.eventLog.LogEvent(text, color, kind);
    }

    // The handle of a loaded panel, 0 before it is loaded (the panel model keeps them).
    int panel(ui::PanelId id) const { return m_parts.ui.panelHandle(static_cast<int>(id)); }
    // Code that must stay silent before start-up has loaded a panel asks this first: the
    // control constants alone would reach it with a warning.
    bool isLoaded(ui::PanelId id) const { return panel(id) > 0; }

    // A path below the mission directory ("log/x.tlm" -> "<workdir>/log/x.tlm").
    std::string path(std::string_view relative) const;
    const std::string& workDir() const { return m_parts.workDir; }

    CommandLineFocus& focus() { return m_focus; }

  private:
    Parts m_parts;
    CommandLineFocus m_focus;
};

} // namespace orv
