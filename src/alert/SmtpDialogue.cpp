/*
 * Steps through one SMTP exchange as a state machine, with no input or output of its own. m_step
 * names the step whose reply is awaited: onLine() checks the code, moves on and returns the text
 * of the new step.
 */
#include "alert/SmtpDialogue.h"

namespace orv {

namespace {

// The code each step waits for before the next is sent.
int expectedCode(SmtpDialogue::Step step) {
    using S = SmtpDialogue::Step;
    switch (step) {
    case S::Welcome:
        return 220;
    case S::Data:
        return 354;
    case S::Quit:
        return 221;
    default:
        return 250;
    }
}

int replyCode(std::string_view line) {
    // Returns -1 for anything without three leading digits, which matches no expected code. "250
    // OK" gives 2, 25, then 250.
    if (line.size() < 3) return -1;
    int code = 0;
    for (int i = 0; i < 3; ++i) {
        if (line[i] < '0' || line[i] > '9') return -1;
        code = code * 10 + (line[i] - '0');
    }
    return code;
}

} // namespace

std::string SmtpDialogue::textFor(Step step) const {
    switch (step) {
    case Step::Hello:
        return m_mail.greeting;
    case Step::Sender:
        return "MAIL FROM: <" + m_mail.sender + ">\r\n";
    case Step::Recipient:
        return "RCPT TO: <" + m_mail.recipient + ">\r\n";
    case Step::Data:
        return "DATA\r\n";
    case Step::Message:
        return m_mail.message;
    case Step::Quit:
        return "QUIT\r\n";
    default:
        return {};
    }
}

SmtpDialogue::Reply SmtpDialogue::onLine(std::string_view line) {
    if (done()) return {};
    // "250-first" continues a reply; only its last line counts.
    if (line.size() > 3 && line[3] == '-' && replyCode(line) >= 0) return {};
    // Any final reply to QUIT ends the dialogue, whatever its code.
    if (m_step == Step::Quit) {
        m_step = Step::Done;
        return {};
    }
    Reply reply;
    if (replyCode(line) != expectedCode(m_step)) {
        m_refusal = std::string(line);
        reply.refused = true;
        // After "550 no such user" to RCPT TO, for example, the next text is QUIT and the message
        // is never sent.
        m_step = Step::Quit;
    } else {
        if (m_step == Step::Message) m_delivered = true;
        // Relies on the order of the Step enumerators: a 354 while in Data moves to Message, whose
        // text is then sent.
        m_step = Step(int(m_step) + 1);
    }
    reply.send = textFor(m_step);
    return reply;
}

} // namespace orv
