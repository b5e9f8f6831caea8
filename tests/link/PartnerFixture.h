#pragma once
// A started console whose SCM server listens on a port the system chose and whose command link
// is a fake; partners are real sockets on loopback. SCMs are built as the partner simulator
// builds them.

#include "cmd/CommandFixture.h"
#include "support/ConsoleFixture.h"
#include "support/WaitUntil.h"
#include "tools/partnersim/ScmBuilder.h"
#include "ui/panels/Sep.h"

#include <QtNetwork/QTcpSocket>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv::test {

using Bytes = std::vector<std::uint8_t>;

inline bool waitFor(const std::function<bool()>& pred, int ms = 5000) {
    return waitUntil(pred, ms);
}

// Command bytes (APID high, APID low, data...) of the sample database's rows.
inline const Bytes kClearErrors{0x02, 0x00, 0x02}; // IDPUClearErrors
inline const Bytes kReset{0x02, 0x00, 0x01};       // IDPUReset, hazardous

inline Bytes packetOf(const Bytes& command, bool secondary = false) {
    return partnersim::buildPacket(command, secondary);
}

inline Bytes scmOf(const std::vector<Bytes>& packets, partnersim::ScmRequest r = {},
                   const std::string& text = "IDPUClearErrors") {
    Bytes all;
    for (auto& p : packets)
        all.insert(all.end(), p.begin(), p.end());
    return partnersim::wrapPackets(all, int(packets.size()), text, r);
}

inline std::string codeOf(const Bytes& reply) {
    return reply.size() >= 30 ? std::string(reply.begin() + 27, reply.begin() + 30) : "";
}

class Partner {
  public:
    explicit Partner(int port) {
        m_socket.connectToHost("127.0.0.1", quint16(port));
        m_socket.waitForConnected(5000);
    }
    void send(const Bytes& bytes) {
        m_socket.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        m_socket.flush();
    }
    void send(const std::string& text) { send(Bytes(text.begin(), text.end())); }
    // The next 69-byte reply, the event loop running meanwhile; empty when none came.
    Bytes reply(int ms = 5000) {
        if (!waitFor(
                [&] {
                    m_socket.waitForReadyRead(0);
                    return m_socket.bytesAvailable() >= 69;
                },
                ms))
            return {};
        QByteArray b = m_socket.read(69);
        return Bytes(b.begin(), b.end());
    }
    std::int64_t waiting() {
        m_socket.waitForReadyRead(0);
        return m_socket.bytesAvailable();
    }
    void close() { m_socket.abort(); }

  private:
    QTcpSocket m_socket;
};

class PartnerFixture : public ConsoleFixture {
  protected:
    Console& startServer() {
        start();
        m_console->setCommandLink(&m_link);
        int relay = panel(ui::PanelId::RELAY_SERVERS);
        ui().SetCtrlVal(relay, ui::RELAY_SERVERS::SSERV_SWITCH, 1.0);
        ui().fireControlEvent({relay, ui::RELAY_SERVERS::SSERV_SWITCH, EventKind::Commit});
        takeLogTexts();
        return *m_console;
    }
    ScmServer& server() { return m_console->scmServer(); }
    std::unique_ptr<Partner> connectPartner() {
        int before = server().clientCount();
        auto p = std::make_unique<Partner>(server().port());
        EXPECT_TRUE(waitFor([&] { return server().clientCount() == before + 1; }));
        return p;
    }
    bool waitForWrites(std::size_t n) {
        return waitFor([&] { return m_link.written.size() >= n; });
    }
    bool waitForLog(const std::string& text) {
        return waitFor([&] {
            for (std::size_t i = m_seen; i < m_logged.size(); ++i)
                if (m_logged[i].line.find(text) != std::string::npos) {
                    m_seen = i + 1;
                    return true;
                }
            return false;
        });
    }
    // A 69-byte success ARR from the MOC on the fake command link.
    Bytes arrFromMoc() {
        Bytes arr(69, ' ');
        std::string head = "ARR-00005500012014161172700000";
        std::copy(head.begin(), head.end(), arr.begin());
        for (int i = 62; i < 69; ++i)
            arr[std::size_t(i)] = std::uint8_t(0xA0 + i - 62);
        m_link.reads.push_back(arr);
        m_console->arr().dataReady(m_link);
        return arr;
    }
    unsigned counter(int i) { return m_console->commanding().counters().value(i); }
    // The event-log lines in red since the last call.
    std::vector<std::string> redLines() {
        std::vector<std::string> out;
        for (; m_red < m_logged.size(); ++m_red)
            if (m_logged[m_red].color == colors::Red)
                out.push_back(m_logged[m_red].line.substr(20));
        return out;
    }

    FakeCommandLink m_link;
    std::size_t m_seen = 0;
    std::size_t m_red = 0;
};

} // namespace orv::test
