/*
 * Decides when the queued alert text leaves and by which route. The settings come from the
 * configuration in initialise() and are later replaced from the settings panel by EmailParam. A
 * tick() that finds text waiting, sending switched on and the grace over advances a counter; when
 * that is full, sendBody() either queues a mail on the SMTP client or writes a file and starts the
 * configured command. Failures go to the event log, and the queue does not keep the text for
 * another try. The on/off flag and colour choices live in the alert queue's selection.
 */
#include "alert/EmailAlerts.h"

#include "alert/SmtpMessage.h"
#include "app/Services.h"
#include "app/TelemetryGrace.h"
#include "rt/DetachedProcess.h"
#include "tlm/AlertQueue.h"
#include "ui/panels/Cmdbox.h"

#include <filesystem>
#include <fstream>

namespace orv {

namespace {

// Optional configuration lines of the mail alerts.
constexpr int kPortLine = 32;
constexpr int kMailCommandLine = 33;
constexpr int kGreetingDomainLine = 34;
constexpr const char* kDefaultGreetingDomain = "localhost";

// A port line that holds something other than a port number leaves the standard port in use.
bool isBadPort(std::string_view v) {
    // Empty is not bad: the line is optional, and port() turns it into the standard port without a
    // warning.
    if (v.empty()) return false;
    for (char c : v)
        if (c < '0' || c > '9') return true;
    // Digits alone can still be out of range: "0" and "70000" are bad, "587" is not. A number too
    // big for a long is read as the largest long, so it is bad too.
    const long n = decimalValue(v);
    return n <= 0 || n > 65535;
}

std::string cut(std::string_view text) {
    // Configured and typed text both pass through here, so the server and addresses in use never
    // exceed 51 characters.
    return std::string(text.substr(0, EmailAlerts::kAddressLength));
}

} // namespace

EmailAlerts::EmailAlerts(Services& services, AlertQueue& alerts, const TelemetryGrace& grace)
    : m_services(services), m_alerts(alerts), m_grace(grace), m_smtp(services) {}

void EmailAlerts::registerCallbacks() {
    // The callbacks hold this object's address, so it must live as long as they can be called.
    CallbackRegistry& r = m_services.callbacks();
    r.addControlCallback("EnableEmail", [this](const UiEvent& e) { return EnableEmail(e); });
    r.addControlCallback("EmailParam", [this](const UiEvent& e) { return EmailParam(e); });
    r.addControlCallback("vbs_instruction",
                         [this](const UiEvent& e) { return vbs_instruction(e); });
}

void EmailAlerts::initialise() {
    const Configuration& c = m_services.config();
    m_settings = {cut(c.smtpServer), cut(c.senderAddress), cut(c.recipientAddress)};
}

int EmailAlerts::port() const {
    const std::string_view v = m_services.config().value(kPortLine);
    // Lines holding "", "abc" or "70000" all give 25, while "587" gives 587.
    return v.empty() || isBadPort(v) ? kDefaultPort : int(decimalValue(v));
}

std::string EmailAlerts::mailCommand() const {
    return std::string(m_services.config().value(kMailCommandLine));
}

std::string EmailAlerts::greetingDomain() const {
    const std::string_view v = m_services.config().value(kGreetingDomainLine);
    return v.empty() ? kDefaultGreetingDomain : std::string(v);
}

int EmailAlerts::EnableEmail(const UiEvent& event) {
    UserInterface& ui = m_services.ui();
    if (event.kind == EventKind::Commit) {
        m_alerts.selection().enabled = ui.GetCtrlNumber(ui::CMDPANEL::EMAIL_SWITCH) != 0;
    } else if (event.kind == EventKind::RightClick) {
        // The fields are filled from the settings in use before the panel is shown, so edits that
        // were refused earlier do not reappear.
        ui.SetCtrlVal(ui::EMAIL::SMTP_HOST, m_settings.server);
        ui.SetCtrlVal(ui::EMAIL::SENDER, m_settings.sender);
        ui.SetCtrlVal(ui::EMAIL::RECIPIENT, m_settings.recipient);
        ui.DisplayPanel(m_services.panel(ui::PanelId::EMAIL));
    }
    return 0;
}

int EmailAlerts::EmailParam(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    UserInterface& ui = m_services.ui();
    // The typed values are gathered apart from m_settings, so a refusal further down leaves the
    // settings in use untouched.
    EmailSettings typed{cut(ui.GetCtrlString(ui::EMAIL::SMTP_HOST)),
                        cut(ui.GetCtrlString(ui::EMAIL::SENDER)),
                        cut(ui.GetCtrlString(ui::EMAIL::RECIPIENT))};
    // An address that could carry SMTP commands or headers of its own is not taken; the one
    // in use stays.
    bool taken = true;
    for (const std::string* address : {&typed.sender, &typed.recipient}) {
        // Both addresses are checked even when the first one fails, so each bad one gets its own
        // log line.
        if (isSafeMailAddress(*address)) continue;
        m_services.LogEvent("E-MAIL ADDRESS REFUSED (EMPTY, OR HOLDS A BLANK, <, > OR A LINE "
                            "BREAK): " +
                                *address,
                            colors::Red);
        taken = false;
    }
    // Server, sender and recipient change together or not at all: one refused address also holds
    // back a newly typed server. The colour choices below are taken either way.
    if (taken) m_settings = std::move(typed);
    AlertSelection& s = m_alerts.selection();
    s.red = ui.GetCtrlNumber(ui::EMAIL::SEND_RED) != 0;
    s.yellow = ui.GetCtrlNumber(ui::EMAIL::SEND_YELLOW) != 0;
    s.other = ui.GetCtrlNumber(ui::EMAIL::SEND_OTHER) != 0;
    m_services.focus().makeCommandLineActive();
    return 0;
}

std::string EmailAlerts::attentionText() const {
    const std::string command = mailCommand();
    const std::string which =
        command.empty() ? "a mail command, set on line 33 of cfg/orvalet.cfg,"
                        : "the mail command \"" + command + "\" (line 33 of cfg/orvalet.cfg)";
    return "Before using a server requiring authentication,\n" + which +
           " must be configured.\nThe server, username, and password must be set!\nThe sending "
           "and receiving mail addresses should be set.\nThe address entries below will be "
           "ignored.";
}

int EmailAlerts::vbs_instruction(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    // The reminder appears when the switch is turned on, not when it is turned off.
    if (m_services.ui().GetCtrlNumber(ui::EMAIL::AUTH_SWITCH) != 0)
        m_services.dialogs().MessagePopup("Attention!", attentionText());
    return 0;
}

// Sets the flag and the switch together. The flag decides whether tick() sends, so changing the
// switch alone would only alter the display.
void EmailAlerts::setEnabled(bool on) {
    m_alerts.selection().enabled = on;
    m_services.ui().SetCtrlVal(ui::CMDPANEL::EMAIL_SWITCH, on ? 1.0 : 0.0);
}

void EmailAlerts::tick() {
    // Ticks that stop here leave m_interval as it is, so the wait counts only ticks with text to
    // send, not time on the clock.
    if (m_alerts.empty() || !m_alerts.selection().enabled || !m_grace.reached()) return;
    // The first nine counted ticks bring m_interval to 9 and return; the tenth sends and starts
    // again from 0.
    if (++m_interval < kTicksBetweenMails) return;
    m_interval = 0;
    sendBody(m_alerts.body());
    // Clearing must follow sendBody(), which reads the queue's text. By now either route has
    // copied it into a mail or a file, or has logged why not.
    m_alerts.clearBody();
}

void EmailAlerts::sendBody(std::string_view body) {
    // The switch is read only while its panel is loaded; without the panel, the mail goes through
    // the SMTP client.
    if (m_services.isLoaded(ui::PanelId::EMAIL) &&
        m_services.ui().GetCtrlNumber(ui::EMAIL::AUTH_SWITCH) != 0) {
        sendThroughMailCommand(body);
        return;
    }
    // Logged once in this object's life, since the flag is not reset; otherwise every mail would
    // repeat the warning.
    if (!m_portReported && isBadPort(m_services.config().value(kPortLine))) {
        m_services.LogEvent("EMAIL ALERT PORT ON LINE 32 OF CFG/ORVALET.CFG IS NOT A PORT "
                            "NUMBER; PORT 25 IS USED",
                            colors::Yellow);
        m_portReported = true;
    }
    const LocalTime now = m_services.clock().now();
    AlertMail mail{
        smtpGreeting(m_settings.sender, greetingDomain()), m_settings.sender, m_settings.recipient,
        alertMessage(m_settings.recipient, dateString(now) + " " + timeString(now), body)};
    // The mail is only queued here. Whether it was delivered shows later, in the SMTP client's own
    // log lines.
    m_smtp.send(m_settings.server, port(), std::move(mail));
}

void EmailAlerts::sendThroughMailCommand(std::string_view body) {
    const std::string path = m_services.path("ema.txt");
    {
        // The inner block closes the file before the mail command starts and reads it. Each body
        // replaces the previous one.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(body.data(), std::streamsize(body.size()));
        // Flushing brings out a failed write now, while it can still stop the command from mailing
        // an incomplete file. A failed open is caught here as well.
        if (!file.flush()) {
            m_services.LogEvent("EMAIL ALERT COULD NOT WRITE " + path, colors::Yellow);
            return;
        }
    }
    const std::string command = mailCommand();
    // Tested after the file is written, so the latest alerts can still be read there when no
    // command is set.
    if (command.empty()) {
        if (!m_noCommandReported)
            m_services.LogEvent("EMAIL ALERT: NO MAIL COMMAND IS SET ON LINE 33 OF "
                                "CFG/ORVALET.CFG; THE ALERTS STAY IN EMA.TXT",
                                colors::Yellow);
        m_noCommandReported = true;
        return;
    }
    std::string error;
    // An absolute path stays valid whatever working directory the command uses.
    const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
    // Only a failure to start is noticed; how the command ends is not seen here.
    if (!startDetached(command, {absolute}, error))
        m_services.LogEvent("EMAIL ALERT MAIL COMMAND " + command + " DID NOT START: " + error,
                            colors::Yellow);
}

} // namespace orv
