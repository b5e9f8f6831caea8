#pragma once
// The simulated MOC's command port: reads the console's SCMs by their length field, judges each
// one, answers it with a 69-byte ARR and hands accepted telecommands to the instrument; sends a
// heartbeat ARR every few seconds. It can answer late, not at all, or with a chosen status.

#include "tools/mocsim/InstrumentCommands.h"

#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orv::sim {

struct CommandOptions {
    std::string listen = "127.0.0.1";
    int port = -1;              // -1: configuration line 3 of the mission, else 16002; 0: any
    int heartbeatMs = 5000;     // 0: no heartbeat
    int arrDelayMs = 0;         // answer this late
    bool noArr = false;         // never answer
    int forcedStatus = -1;      // answer every SCM with this status
    unsigned dropCommands = 0;  // the first N good commands are lost on board
    bool headerSwapped = false; // configuration line 4
    bool quiet = false;
};

using ArrBytes = std::array<std::uint8_t, 69>;

// The reply to an SCM (or a heartbeat when `scm` is null) with the given status.
ArrBytes buildArr(const std::uint8_t* scm, std::size_t size, int status);

class CommandPort : public QObject {
  public:
    CommandPort(CommandOptions options, InstrumentCommands& instrument);
    bool start();
    int port() const { return m_server.serverPort(); }

  private:
    void accept();
    void bytesArrived();
    void answer(const std::uint8_t* scm, std::size_t size);
    void send(const ArrBytes& arr);

    CommandOptions m_o;
    InstrumentCommands& m_instrument;
    QTcpServer m_server;
    QTcpSocket* m_link = nullptr;
    QTimer m_heartbeat;
    std::vector<std::uint8_t> m_buffer;
    unsigned long m_received = 0;
};

} // namespace orv::sim

namespace orv::sim {

// The command-port options of the simulator's command line; `kCommandHelp` describes them.
extern const char* const kCommandHelp;
// Reads the option at argv[i] (and its value) when it is one of the command port's: 1 when
// taken (i then points at its last word), 0 when not ours, -1 after a message on a bad value.
int commandOption(int argc, char** argv, int& i, CommandOptions& options);

} // namespace orv::sim
