#include "alert/SmtpMessage.h"

namespace orv {

std::string smtpGreeting(std::string_view sender, std::string_view defaultDomain) {
    const auto at = sender.find('@');
    std::string_view domain = at == std::string_view::npos ? defaultDomain : sender.substr(at + 1);
    std::string text = "HELO ";
    text += domain;
    text += "\r\n";
    return text;
}

std::string alertMessage(std::string_view recipient, std::string_view dateAndTime,
                         std::string_view body) {
    std::string text;
    text.reserve(body.size() + recipient.size() + 96);
    text += "To: ";
    text += recipient;
    text += "\r\nSubject: Merval/Vantor Limit Alert\r\n\r\n";
    text += dateAndTime;
    text += "\r\n";
    // Lines end at LF, CR LF or a lone CR; each goes out ending in CR LF.
    bool lineStart = true;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
            text += "\r\n";
            lineStart = true;
            continue;
        }
        if (lineStart && c == '.') text += '.';
        text += c;
        lineStart = false;
    }
    if (!lineStart) text += "\r\n";
    // The end of data follows an empty line, as it always has.
    text += "\r\n.\r\n";
    return text;
}

bool isSafeMailAddress(std::string_view address) {
    return !address.empty() && address.find_first_of("\r\n<> \t") == std::string_view::npos;
}

} // namespace orv
