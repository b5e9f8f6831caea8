/*
 * Passes the commanding side's calls on to the command link. The client is fetched anew for each
 * read and write, so a reconnection needs no update here, and NoConnectionEstablished is returned
 * when there is none.
 */
#include "link/MocCommandPort.h"

#include "link/MocLinks.h"

namespace orv {

bool MocCommandPort::isOpen() const {
    return m_links.commandOpen();
}

bool MocCommandPort::reconnect() {
    m_links.reconnectCommandLink();
    // The reconnection returns no result, so the link's state is asked afterwards.
    return m_links.commandOpen();
}

int MocCommandPort::write(const std::uint8_t* data, std::size_t size, int timeoutMs) {
    TcpClient* c = m_links.commandClient();
    if (!c) return NoConnectionEstablished;
    return c->write(reinterpret_cast<const char*>(data), int(size), timeoutMs);
}

int MocCommandPort::read(std::uint8_t* buffer, std::size_t maxBytes) {
    TcpClient* c = m_links.commandClient();
    if (!c) return NoConnectionEstablished;
    return c->read(reinterpret_cast<char*>(buffer), int(maxBytes));
}

void MocCommandPort::disconnect() {
    m_links.disconnectCommand();
}

} // namespace orv
