#pragma once
// The SMTP dialogue of one alert mail, without the socket: it is given each whole reply line
// the server sends and says what to send next. The steps are the greeting, MAIL FROM, RCPT TO,
// DATA, the message and QUIT; the first reply whose code is not the expected one ends the mail,
// and the dialogue still says QUIT so the server can close in good order.

#include <string>
#include <string_view>

namespace orv {

struct AlertMail {
    std::string greeting; // "HELO …\r\n"
    std::string sender;   // addresses without the angle brackets
    std::string recipient;
    std::string message; // what follows DATA, end of data included
};

class SmtpDialogue {
  public:
    enum class Step { Welcome, Hello, Sender, Recipient, Data, Message, Quit, Done };

    explicit SmtpDialogue(AlertMail mail) : m_mail(std::move(mail)) {}

    struct Reply {
        std::string send;     // the text to write now; empty for nothing
        bool refused = false; // the server's reply was not the expected one
    };
    // One reply line without its CR LF. The lines of a multi-line reply before its last ("250-")
    // change nothing.
    Reply onLine(std::string_view line);

    Step step() const { return m_step; }
    bool done() const { return m_step == Step::Done; }
    // The mail was accepted (the reply to the message came with 250).
    bool delivered() const { return m_delivered; }
    // The reply line that ended the mail early, if one did.
    const std::string& refusal() const { return m_refusal; }

  private:
    std::string textFor(Step step) const;

    AlertMail m_mail;
    Step m_step = Step::Welcome;
    bool m_delivered = false;
    std::string m_refusal;
};

} // namespace orv
