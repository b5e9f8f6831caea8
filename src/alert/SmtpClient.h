#pragma once
// The console's own mail client: one connection at a time to the configured server, the
// dialogue driven by the event loop as replies arrive (nothing waits or spins), replies
// assembled by line whatever pieces the socket delivers them in. Mails handed over while one is
// under way wait their turn, a few at the most.

#include "alert/SmtpDialogue.h"
#include "rt/TcpClient.h"

#include <QtCore/QTimer>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace orv {

class Services;

class SmtpClient {
  public:
    static constexpr int kConnectTimeoutMs = 5000;
    static constexpr int kWriteTimeoutMs = 1000;
    // A server that leaves a step unanswered this long ends the mail.
    static constexpr int kReplyTimeoutMs = 30000;
    static constexpr std::size_t kWaitingMails = 8;
    static constexpr std::size_t kLongestLine = 1000;

    explicit SmtpClient(Services& services);
    ~SmtpClient();

    void send(std::string host, int port, AlertMail mail);
    bool busy() const { return m_link != nullptr; }
    // Ends what is under way and forgets what waits (the console is closing).
    void stop();

  private:
    struct Waiting {
        std::string host;
        int port;
        AlertMail mail;
    };
    void startNext();
    void onEvent(TcpEvent event, int error);
    void readReplies();
    void write(const std::string& text);
    void finish();

    Services& m_services;
    std::deque<Waiting> m_waiting;
    std::unique_ptr<TcpClient> m_link;
    std::optional<SmtpDialogue> m_dialogue;
    std::string m_line;
    QTimer m_replyTimer;
};

} // namespace orv
