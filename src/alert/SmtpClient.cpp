/*
 * Sends queued mails one after another over TCP, driven by socket events and a reply timer. send()
 * queues a mail, startNext() opens its connection, and readReplies() cuts the incoming bytes into
 * lines for the dialogue, whose answers go out through write(). Every ending except stop() passes
 * through finish(), which drops the link and dialogue and schedules the next mail. The link
 * doubles as the busy mark, so it must be reset before another mail can start.
 */
#include "alert/SmtpClient.h"

#include "app/Services.h"

namespace orv {

SmtpClient::SmtpClient(Services& services) : m_services(services) {
    m_replyTimer.setSingleShot(true);
    m_replyTimer.setInterval(kReplyTimeoutMs);
    QObject::connect(&m_replyTimer, &QTimer::timeout, [this] {
        m_services.LogEvent("EMAIL ALERT SERVER DID NOT ANSWER!", colors::Yellow);
        finish();
    });
}

SmtpClient::~SmtpClient() = default;

void SmtpClient::send(std::string host, int port, AlertMail mail) {
    // The mail under way has already left the queue, so up to nine can be held: one in progress
    // and eight waiting.
    if (m_waiting.size() >= kWaitingMails) {
        m_services.LogEvent("EMAIL ALERT DROPPED: TOO MANY MAILS WAITING FOR THE SERVER!",
                            colors::Yellow);
        return;
    }
    m_waiting.push_back({std::move(host), port, std::move(mail)});
    // Between finish() and the scheduled start this may begin the next mail early. The order
    // holds, because startNext() takes the oldest.
    if (!busy()) startNext();
}

void SmtpClient::stop() {
    // The queue is emptied first, so a start that finish() has already scheduled finds nothing to
    // do.
    m_waiting.clear();
    m_replyTimer.stop();
    m_dialogue.reset();
    m_link.reset();
}

void SmtpClient::startNext() {
    // Loops because a connection that cannot even be begun leaves the client idle, and the next
    // mail then gets its try.
    while (!busy() && !m_waiting.empty()) {
        Waiting next = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_dialogue.emplace(std::move(next.mail));
        m_line.clear();
        m_link = TcpClient::connectInBackground(
            next.host, next.port, kConnectTimeoutMs, m_services.gate(), DuringPopup::Held,
            [this](TcpEvent event, int error) { onEvent(event, error); });
        if (!m_link) {
            m_services.LogEvent("EMAIL ALERT SERVER CONNECTION FAILED!", colors::Yellow);
            m_dialogue.reset();
        }
    }
}

void SmtpClient::onEvent(TcpEvent event, int error) {
    switch (event) {
    case TcpEvent::Connected:
        // From here the server has 30 seconds to send its welcome line; the connection attempt has
        // its own limit.
        m_replyTimer.start();
        return;
    case TcpEvent::DataReady:
        readReplies();
        return;
    case TcpEvent::Disconnected:
        if (!m_dialogue) return;
        // A drop before the welcome counts as a failed connection unless the server itself closed
        // it. After QUIT a close is expected and is not logged.
        if (m_dialogue->step() == SmtpDialogue::Step::Welcome && error != ConnectionClosed)
            m_services.LogEvent("EMAIL ALERT SERVER CONNECTION FAILED!", colors::Yellow);
        else if (m_dialogue->step() != SmtpDialogue::Step::Quit)
            m_services.LogEvent("EMAIL ALERT SERVER CLOSED CONNECTION!", colors::Yellow);
        finish();
        return;
    }
}

void SmtpClient::readReplies() {
    char buffer[512];
    while (m_link && m_dialogue) {
        const int n = m_link->read(buffer, int(sizeof buffer));
        if (n < 0) {
            m_services.LogEvent("EMAIL ALERT TCP READ ERROR!", colors::Yellow);
            finish();
            return;
        }
        // An unfinished line stays in m_line until more data arrives.
        if (n == 0) return;
        // The dialogue is tested for each byte because finish() can destroy it in the middle of
        // the buffer.
        for (int i = 0; i < n && m_dialogue; ++i) {
            const char c = buffer[i];
            if (c != '\n') {
                // A line longer than any reply is cut; its code is still at its start.
                if (c != '\r' && m_line.size() < kLongestLine) m_line += c;
                continue;
            }
            const SmtpDialogue::Reply reply = m_dialogue->onLine(m_line);
            if (reply.refused)
                m_services.LogEvent("EMAIL ALERT NOT SENT, THE SERVER ANSWERED: " +
                                        m_dialogue->refusal(),
                                    colors::Yellow);
            m_line.clear();
            if (!reply.send.empty()) write(reply.send);
            if (m_dialogue && m_dialogue->done()) finish();
        }
    }
}

void SmtpClient::write(const std::string& text) {
    // Each text sent restarts the wait, so the limit applies to a single step and not to the whole
    // mail.
    m_replyTimer.start();
    if (m_link->write(text.data(), int(text.size()), kWriteTimeoutMs) < 0) {
        m_services.LogEvent("EMAIL ALERT TCP WRITE ERROR!", colors::Yellow);
        finish();
    }
}

void SmtpClient::finish() {
    m_replyTimer.stop();
    m_dialogue.reset();
    m_link.reset();
    // The next mail starts once the event loop has left this connection's callback.
    if (!m_waiting.empty()) QTimer::singleShot(0, [this] { startNext(); });
}

} // namespace orv
