#pragma once
// One connection of the partner simulator to the console's SCM server: messages written whole
// or in pieces, the 69-byte replies read back, decoded and printed, and compared with the codes
// a test expects.

#include <QtNetwork/QTcpSocket>
#include <cstdint>
#include <string>
#include <vector>

namespace orv::partnersim {

struct Message {
    std::vector<std::uint8_t> bytes;
    std::string label;     // what the transcript calls it
    bool forwarded = true; // a success reply to it is the MOC's ARR passed on
    std::size_t stopAfter = 0;
};

struct SessionOptions {
    std::size_t pieces = 0; // 0: each message in one write
    int pauseMs = 0;
    int replyTimeoutMs = 10000;
    int perMinute = 0; // 0: the next message as soon as the last was answered
    bool quiet = false;
};

class PartnerSession {
  public:
    explicit PartnerSession(SessionOptions options) : m_o(options) {}
    bool connect(const std::string& host, int port, int timeoutMs);
    // Sends the message and waits for its reply (a busy reply is followed by the real one);
    // returns the codes received for it ("none" after a time-out).
    std::vector<std::string> exchange(const Message& message);
    // Prints every reply that still comes within the time.
    void linger(int ms);

  private:
    bool write(const std::uint8_t* bytes, std::size_t size);
    bool nextReply(int timeoutMs, std::string& code, bool forwarded);

    SessionOptions m_o;
    QTcpSocket m_socket;
    std::vector<std::uint8_t> m_in;
};

} // namespace orv::partnersim
