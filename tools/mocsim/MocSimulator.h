#pragma once
// The simulated operations centre, telemetry side: listens on the telemetry port, sends frames at
// the chosen rate to the console that connects, logs the text lines the console sends, and
// injects the faults the tests and demos ask for.

#include "tools/mocsim/HousekeepingModel.h"
#include "tools/mocsim/InstrumentReports.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orv::sim {

struct Options {
    std::string mission;
    std::string listen = "127.0.0.1";
    int port = -1;            // -1: configuration line 2 of the mission, else 16001
    int byteOrder = -1;       // -1: configuration line 6 of the mission
    double rate = 10;         // frames per second; 0: as fast as the link takes them
    std::uint64_t frames = 0; // 0: without end
    std::uint32_t randomStart = 1;
    std::uint64_t firstFrame = 1; // the number of the first frame: where the cycles begin
    std::uint8_t spacecraft = 0xEA;
    std::uint64_t switchAfter = 0;
    std::vector<int> readSizes; // split every frame into writes of these sizes
    int chunkDelayMs = 20;
    std::uint64_t strayEvery = 0;
    int strayCount = 5;
    std::uint64_t badChecksumEvery = 0;
    std::uint64_t illegalApidEvery = 0;
    std::uint64_t closeAfter = 0;
    std::string replay;
    bool loop = false;
    std::vector<int> apids;
    bool quiet = false;
};

class MocSimulator : public QObject {
  public:
    explicit MocSimulator(Options options);
    bool start();
    int port() const { return m_server.serverPort(); }
    HousekeepingModel& model() { return m_model; }
    // The unit's table dumps, events and messages; null: the mix goes out as it stands.
    InstrumentReports* reports = nullptr;

  private:
    void accept();
    void pump();
    bool nextFrame(Frame& frame);
    void sendFrame(const Frame& frame);
    void sendChunks();
    void linesArrived();
    void closeLink();

    Options m_o;
    HousekeepingModel m_model;
    QTcpServer m_server;
    QTcpSocket* m_link = nullptr;
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::uint64_t m_sent = 0;       // frames sent in all
    std::uint64_t m_sentOnLink = 0; // frames sent on the current connection
    double m_due = 0;
    std::vector<Frame> m_replay;
    std::size_t m_replayAt = 0;
    std::vector<std::uint8_t> m_chunkQueue;
    std::size_t m_chunkIndex = 0;
    QTimer m_chunkTimer;
    std::string m_textBuffer;
    std::uint32_t m_strayValue = 0x55;
};

} // namespace orv::sim
