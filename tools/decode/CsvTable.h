#pragma once
// One APID's CSV: a header line, then one line per frame with the frame's time, spacecraft, APID
// and sequence count and, per point, the value its page shows and its limit state.

#include "tools/decode/PageColumns.h"
#include "tools/decode/RecordingDecoder.h"

#include <cstdio>
#include <string>
#include <vector>

namespace orv::decode {

class CsvTable {
  public:
    CsvTable(std::FILE* out, std::vector<PointColumn> points);
    ~CsvTable();
    CsvTable(const CsvTable&) = delete;
    CsvTable& operator=(const CsvTable&) = delete;

    void writeRow(const DecodedFrame& frame);
    // False when a write failed (a full disk).
    bool flush();

  private:
    void appendField(std::string_view text);
    void appendTime(long long seconds, unsigned fraction);

    std::FILE* m_out;
    std::vector<PointColumn> m_points;
    std::string m_line;
    long long m_timeSeconds = -1; // the second m_timeText was made for
    char m_timeText[32] = {};
    bool m_failed = false;
};

// "2014-06-10T17:27:00.500": the packet's seconds as a UTC calendar time, with milliseconds.
std::size_t formatPacketTime(char* out, std::size_t size, long long seconds, unsigned fraction);

} // namespace orv::decode
