#pragma once
// The client table of one of the console's servers with its rows on the relay client panel:
// a slot per client handle (-1 when free) and, per row, a lamp, the peer's name in upper case
// and a disconnect button. Shared by the telemetry relay server and the SCM server.

#include <string>
#include <vector>

namespace orv {

struct Configuration;
class Services;
class TcpServer;

class ClientTable {
  public:
    static constexpr std::size_t kNameMax = 199;

    // Rows named PREFIX1_LAMP, PREFIX1, PREFIX1_DISC, ... ("TCLIENT_" or "SCLIENT_").
    ClientTable(Services& services, std::string rowPrefix, int slotCount);

    int slotCount() const { return int(m_handles.size()); }
    int handle(int slot) const { return m_handles[std::size_t(slot)]; }
    const std::string& name(int slot) const { return m_names[std::size_t(slot)]; }
    int count() const;
    // -1 when there is none.
    int freeSlot() const;
    int slotOf(int handle) const;
    int slotOfButton(int control);

    // The row's lamp goes on and it shows the name.
    void occupy(int slot, int handle, std::string name);
    // A client that connected takes the first free slot, named after its peer; the slot, or -1
    // after "Client failed to connect!" when none is free (the client stays unserved).
    int admit(const TcpServer& server, int client);
    // The slot is free again; its row's name and lamp are cleared.
    void release(int slot);

    // The peer's name (its address when the name cannot be had), cut and in upper case.
    static std::string peerName(const TcpServer& server, int client);
    // The servers listen on this workstation unless configuration line 29 opens them to the
    // network ("*" for every interface): an empty text means every interface.
    static std::string listenAddress(const Configuration& config);

  private:
    struct Row {
        int lamp = -1, name = -1, disconnect = -1;
    };
    void findRows();
    void showRow(int slot, bool on);

    Services& m_services;
    std::string m_prefix;
    std::vector<int> m_handles;
    std::vector<std::string> m_names;
    std::vector<Row> m_rows;
    bool m_rowsFound = false;
};

} // namespace orv
