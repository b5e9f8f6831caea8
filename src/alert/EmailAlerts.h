#pragma once
// E-mail limit alerts: the settings and their panel, the supervisor's duty that sends the
// collected body every ten ticks, and the two ways a body goes out — the console's own SMTP
// client, or, for a server that wants a login, the mail command of configuration line 33 given
// the file "ema.txt". No password is ever in the console.

#include "alert/SmtpClient.h"
#include "rt/UiEvent.h"

#include <string>
#include <string_view>

namespace orv {

class AlertQueue;
class Services;
class TelemetryGrace;

struct EmailSettings {
    std::string server;
    std::string sender;
    std::string recipient;
};

class EmailAlerts {
  public:
    static constexpr int kDefaultPort = 25;
    static constexpr int kTicksBetweenMails = 10;
    static constexpr std::size_t kAddressLength = 51;

    EmailAlerts(Services& services, AlertQueue& alerts, const TelemetryGrace& grace);

    void registerCallbacks();
    // Takes the server and addresses of configuration lines 17 to 19.
    void initialise();

    int EnableEmail(const UiEvent& event);
    int EmailParam(const UiEvent& event);
    int vbs_instruction(const UiEvent& event);

    // Switches the alerts on or off as the command panel's e-mail switch does, and shows it there.
    void setEnabled(bool on);
    // The supervisor's e-mail duty, once a tick.
    void tick();
    // Sends one body by the path the settings panel chooses.
    void sendBody(std::string_view body);

    const EmailSettings& settings() const { return m_settings; }
    int port() const;
    std::string mailCommand() const;
    std::string greetingDomain() const;
    SmtpClient& smtp() { return m_smtp; }

  private:
    void sendThroughMailCommand(std::string_view body);
    std::string attentionText() const;

    Services& m_services;
    AlertQueue& m_alerts;
    const TelemetryGrace& m_grace;
    EmailSettings m_settings;
    SmtpClient m_smtp;
    int m_interval = 0;
    bool m_noCommandReported = false;
    bool m_portReported = false;
};

} // namespace orv
