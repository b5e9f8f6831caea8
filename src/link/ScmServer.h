#pragma once
// The SCM server: up to 10 partner GSE clients, served one at a time under the partner lock.
// The current partner's SCM is collected across reads up to its announced length and handed to
// partner SCM forwarding; its "send" lines go to the stored-SCM send; other clients that send
// meanwhile get one busy reply and are served once the partner lock is free.

#include "cmd/PartnerLink.h"
#include "link/ClientTable.h"
#include "link/ScmCollector.h"
#include "link/ServerRegistration.h"
#include "rt/TcpError.h"
#include "rt/TcpServer.h"
#include "rt/UiEvent.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class ArrHandler;
class CommandLine;
class PartnerScm;
class Services;

class ScmServer : public PartnerLink {
  public:
    static constexpr int kSlots = 10;
    static constexpr std::size_t kBlockSize = 2048;
    static constexpr std::size_t kLineMax = 264;
    static constexpr int kReplyTimeoutMs = 5000;

    ScmServer(Services& services, PartnerScm& partner, ArrHandler& arr, CommandLine& commandLine);
    ~ScmServer();
    void registerCallbacks();

    int SCM_SERV(const UiEvent& event);
    int DisconnectSServer(const UiEvent& event);
    int DisconnectS(const UiEvent& event);

    // The supervisor's partner-SCM time-out, once per tick.
    void timeoutDuty();

    void writeToPartner(const std::uint8_t* bytes, std::size_t size, int timeoutMs) override;
    // Kept while the current partner's next SCM is being collected: the lock is its own.
    void releasePartner() override;

    bool listening() const;
    int port() const; // the port listened on, 0 when off
    // Replaces the system's lookup of the partners' names (a stand-in that answers at once keeps
    // a run over many connections independent of the machine's resolver).
    void setNameLookup(TcpServer::NameLookup lookup);
    int clientCount() const { return m_table.count(); }
    bool partnerLocked() const { return m_locked; }
    int timer() const { return m_timer; }
    std::size_t received() const { return m_collector.received(); }

  private:
    void clientConnected(int client);
    void clientDisconnected(int client);
    void clientData(int client);
    void takeBlock(std::size_t size);
    void partnerLine(std::string_view block);
    void tooManyBytes();
    void replyTo(int client, const std::uint8_t* source, std::size_t size, std::string_view code);
    void discardCollection();
    void releaseLock();
    void freeSlot(int slot, bool disconnect);
    void serveWaitingClients();
    void setServerLamp(bool on);
    void showClientCount();
    int currentHandle() const;

    Services& m_services;
    PartnerScm& m_partner;
    ArrHandler& m_arr;
    CommandLine& m_commandLine;
    std::unique_ptr<TcpServer> m_server;
    ClientTable m_table;
    ServerRegistration m_registration;
    TcpServer::NameLookup m_nameLookup;
    std::array<bool, kSlots> m_busyReplied{};
    bool m_locked = false;
    int m_current = -1; // slot of the current partner
    std::array<std::uint8_t, kBlockSize> m_block{};
    std::size_t m_blockSize = 0;
    ScmCollector m_collector;
    int m_timer = 0;
    bool m_partNoted = false;
    std::shared_ptr<bool> m_alive;
};

} // namespace orv
