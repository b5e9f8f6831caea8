// The texts of an alert mail and the order of the SMTP dialogue, without a socket.

#include "alert/SmtpDialogue.h"
#include "alert/SmtpMessage.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// The domain is everything after the first @, so "a@b@c" gives "b@c". A sender without an @ falls
// back to the second argument.
TEST(SmtpText, greeting_names_the_senders_domain_or_the_default) {
    EXPECT_EQ(smtpGreeting("ops@vantor.test", "localhost"), "HELO vantor.test\r\n");
    EXPECT_EQ(smtpGreeting("a@b@c", "localhost"), "HELO b@c\r\n");
    EXPECT_EQ(smtpGreeting("operator", "ground.test"), "HELO ground.test\r\n");
}

// A bare LF and a bare CR both become CR LF, so "B\nC\r" turns into two full lines. The lone "."
// becomes "..", as otherwise it would end the mail at that point. An empty body still gets the
// empty line and the final dot.
TEST(SmtpText, message_has_its_headers_and_ends_every_line_in_crlf_with_dots_doubled) {
    EXPECT_EQ(alertMessage("c@d", "06-10-2014 17:27:00", "A RH\r\n.HIDDEN\r\n.\r\nB\nC\r"),
              "To: c@d\r\nSubject: Merval/Vantor Limit Alert\r\n\r\n06-10-2014 17:27:00\r\n"
              "A RH\r\n..HIDDEN\r\n..\r\nB\r\nC\r\n\r\n.\r\n");
    EXPECT_EQ(alertMessage("c@d", "t", ""),
              "To: c@d\r\nSubject: Merval/Vantor Limit Alert\r\n\r\nt\r\n\r\n.\r\n");
}

// A line break would start a new command and an angle bracket would close the address early.
// Blanks, tabs and an empty address are refused as well.
TEST(SmtpText, addresses_that_could_carry_commands_are_refused) {
    for (const char* good : {"ops@vantor.test", "first.last+tag@host"})
        EXPECT_TRUE(isSafeMailAddress(good)) << good;
    for (const char* bad :
         {"", "a@b\r\nRCPT TO:<x@y>", "a@b\n", "<a@b>", "a b@c", "a@b>x", "a\t@b"})
        EXPECT_FALSE(isSafeMailAddress(bad)) << bad;
}

AlertMail mail() {
    return {"HELO b\r\n", "a@b", "c@d", "MESSAGE\r\n.\r\n"};
}

TEST(SmtpDialogue, each_expected_reply_sends_the_next_step_and_quit_ends_it) {
    SmtpDialogue d(mail());
    const std::pair<const char*, const char*> steps[] = {
        {"220-first line of a greeting", ""},
        {"220 ready", "HELO b\r\n"},
        {"250 hello", "MAIL FROM: <a@b>\r\n"},
        {"250 OK", "RCPT TO: <c@d>\r\n"},
        {"250 OK", "DATA\r\n"},
        {"354 go ahead", "MESSAGE\r\n.\r\n"},
        {"250 accepted", "QUIT\r\n"},
    };
    for (const auto& [reply, sent] : steps) {
        SCOPED_TRACE(reply);
        const SmtpDialogue::Reply r = d.onLine(reply);
        EXPECT_FALSE(r.refused);
        EXPECT_EQ(r.send, sent);
    }
    // The mail counts as delivered with the 250 that follows its text, but the dialogue is only
    // done once QUIT has been answered.
    EXPECT_TRUE(d.delivered());
    EXPECT_FALSE(d.done());
    EXPECT_EQ(d.onLine("221 bye").send, "");
    EXPECT_TRUE(d.done());
}

TEST(SmtpDialogue, the_first_unexpected_reply_ends_the_mail_with_quit) {
    // The line arrives as the answer to MAIL FROM. An empty line or one without a code counts as a
    // refusal just like a 5xx reply, and refusal() keeps it word for word for the report.
    for (const char* stop : {"554 no service", "", "garbage"}) {
        SCOPED_TRACE(stop);
        SmtpDialogue d(mail());
        d.onLine("220 ready");
        d.onLine("250 hello");
        const SmtpDialogue::Reply r = d.onLine(stop);
        EXPECT_TRUE(r.refused);
        EXPECT_EQ(r.send, "QUIT\r\n");
        EXPECT_EQ(d.refusal(), stop);
        EXPECT_FALSE(d.delivered());
        d.onLine("221 bye");
        EXPECT_TRUE(d.done());
    }
}

} // namespace
} // namespace orv
