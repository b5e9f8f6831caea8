#pragma once
// The texts of one alert mail: the greeting, the message sent after DATA, and the check that an
// address can stand in an SMTP command without changing it.

#include <string>
#include <string_view>

namespace orv {

// "HELO " and the part of the sender address after its first at sign, or the default domain
// when the address holds none; CR LF at the end.
std::string smtpGreeting(std::string_view sender, std::string_view defaultDomain);

// "To:", the subject, the date and time line, the body, an empty line and the end of data. Every
// line ends in
// CR LF, and a body line that begins with "." gets another, so no line of the body can end the
// message early.
std::string alertMessage(std::string_view recipient, std::string_view dateAndTime,
                         std::string_view body);

// An address that holds CR, LF, "<", ">" or a blank could add SMTP commands or headers of its
// own; such an address is refused. An empty one is refused too.
bool isSafeMailAddress(std::string_view address);

} // namespace orv
