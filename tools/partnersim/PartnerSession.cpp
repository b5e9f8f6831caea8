/*
 * Plays the sending side of a conversation with a partner over a blocking socket. After connect,
 * exchange sends one message, whole, cut short or in pieces, and collects the reply codes through
 * nextReply; linger goes on printing replies that come unasked. Received bytes gather in m_in, so
 * a reply split over several reads, or several replies in one read, still come out one at a time.
 */
#include "tools/partnersim/PartnerSession.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QThread>
#include <cstdio>

namespace orv::partnersim {

bool PartnerSession::connect(const std::string& host, int port, int timeoutMs) {
    m_socket.abort();
    m_socket.connectToHost(QString::fromStdString(host), quint16(port));
    return m_socket.waitForConnected(timeoutMs);
}

bool PartnerSession::write(const std::uint8_t* bytes, std::size_t size) {
    if (m_socket.write(reinterpret_cast<const char*>(bytes), qint64(size)) != qint64(size))
        return false;
    // Qt's write only queues the bytes; waiting here gets each piece out before the pause that
    // follows it in exchange. The 5 seconds apply to each wait, not to the whole write.
    while (m_socket.bytesToWrite() > 0)
        if (!m_socket.waitForBytesWritten(5000)) return false;
    return true;
}

namespace {
std::string text(const std::uint8_t* b, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s.push_back(b[i] >= 0x20 && b[i] < 0x7F ? char(b[i]) : '.');
    return s;
}
std::string trimmed(std::string s) {
    // An all-blank field finds no other character and is erased entirely.
    s.erase(0, s.find_first_not_of(' '));
    return s;
}
} // namespace

bool PartnerSession::nextReply(int timeoutMs, std::string& code, bool forwarded) {
    // One deadline covers all the reads, so a reply trickling in cannot stretch the timeout.
    QDeadlineTimer deadline(timeoutMs);
    while (m_in.size() < 69) {
        // Bytes already waiting must be checked first, since waitForReadyRead waits for new data
        // only.
        if (m_socket.bytesAvailable() == 0 &&
            !m_socket.waitForReadyRead(int(std::max<qint64>(0, deadline.remainingTime()))))
            return false;
        QByteArray got = m_socket.readAll();
        m_in.insert(m_in.end(), got.begin(), got.end());
    }
    const std::uint8_t* r = m_in.data();
    code = text(r + 27, 3);
    char header[16];
    std::snprintf(header, sizeof header, "%02X%02X%02X%02X%02X%02X", r[62], r[63], r[64], r[65],
                  r[66], r[67]);
    std::printf("REPLY %s number %s command \"%s\" header %s%s\n", code.c_str(),
                text(r + 10, 4).c_str(), trimmed(text(r + 30, 32)).c_str(), header,
                forwarded && code == "000" ? " (MOC ARR passed on)" : "");
    std::fflush(stdout);
    // `r` points into m_in, so the reply is removed only after printing; bytes beyond its 69
    // remain for the next call.
    m_in.erase(m_in.begin(), m_in.begin() + 69);
    return true;
}

std::vector<std::string> PartnerSession::exchange(const Message& m) {
    std::size_t size = m.stopAfter ? std::min(m.stopAfter, m.bytes.size()) : m.bytes.size();
    if (!m_o.quiet)
        std::printf("SENT %s, %zu bytes%s\n", m.label.c_str(), size,
                    size < m.bytes.size() ? " (stopped early)" : "");
    std::fflush(stdout);
    // Without a piece size everything goes at once; 250 bytes in pieces of 100 go as 100, 100 and
    // 50, with no pause after the last.
    std::size_t piece = m_o.pieces ? m_o.pieces : size;
    for (std::size_t at = 0; at < size; at += piece) {
        if (!write(m.bytes.data() + at, std::min(piece, size - at))) return {"none"};
        if (m_o.pauseMs > 0 && at + piece < size) QThread::msleep(unsigned(m_o.pauseMs));
    }
    std::vector<std::string> codes;
    std::string code;
    if (!nextReply(m_o.replyTimeoutMs, code, m.forwarded)) {
        std::printf("NO REPLY to %s\n", m.label.c_str());
        std::fflush(stdout);
        return {"none"};
    }
    codes.push_back(code);
    // A busy partner is served later: the real answer follows.
    if (code == "107") {
        if (nextReply(m_o.replyTimeoutMs, code, m.forwarded))
            codes.push_back(code);
        else
            codes.push_back("none");
    }
    return codes;
}

void PartnerSession::linger(int ms) {
    QDeadlineTimer deadline(ms < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(ms));
    std::string code;
    while (m_socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        int left = ms < 0 ? 1000 : int(std::max<qint64>(0, deadline.remainingTime()));
        // A timeout alone does not end the loop; only a lost connection or the deadline does.
        if (!nextReply(left, code, false) && m_socket.state() != QAbstractSocket::ConnectedState)
            break;
    }
}

} // namespace orv::partnersim
