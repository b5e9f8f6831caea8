#pragma once
// The simulated particle suite's housekeeping packet (APID 577), filled with exactly the points
// the SEP page declares (tlm/SepRows.h), at the offsets and widths the SEP table gives: values
// drifting slowly inside their limits, now and then one point in yellow or red for a while, the
// telescopes' status bytes clearing a watched bit now and then, flag words that move, the LET
// leakage block packed as the console unpacks it, and the SIT points converted back with the
// coefficients of the spacecraft the frame names.

#include "app/Spacecraft.h"
#include "db/Databases.h"
#include "tools/mocsim/PacketSource.h"
#include "tools/mocsim/SimRandom.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orv::sim {

class SepModel : public PacketSource {
  public:
    // The SEP table and its coefficients as the model read them.
    SepModel(const Databases& db, std::uint32_t randomStart);
    std::size_t pointCount() const { return m_points.size(); }

    // The packet area of one frame, in the decoders' byte order (before the body-word swap).
    void fill(std::uint8_t* packet, const PacketMoment& at) override;

  private:
    // Where the model drives a point: inside its limits, or beyond one during an excursion.
    struct Band {
        bool checked = false;           // the point has limits
        double low = 0, high = 0;       // where it drifts: between the yellow (or red) limits
        double redLow = 0, redHigh = 0; // the red limits, or the yellow ones when it has none
        bool hasLow = false, hasHigh = false;
    };
    enum class Source : std::uint8_t {
        Value,    // a value row or a SIT point: driven through its band, converted back
        Counter,  // a point without limits: a count of its own
        Time,     // UTCs
        Fraction, // UTCf
        Status,   // a telescope status byte
        Flags,    // a flag word
        Leakage,  // the LET leakage block
        None,     // nothing in the packet (command tables, spare)
    };
    struct Point {
        std::size_t row = 0; // in sepRows()
        Source source = Source::None;
        int offset = 0;
        int bytes = 1;
        double gain = 1, bias = 0;
        Band band;
        double phase = 0, period = 600;
        int excursion = 0; // packets of excursion left
        double excursionValue = 0;
        int unit = 0; // status bytes: 0 NS, 1 E; flag words: which; leakage: the detector over
    };

    Point pointFor(std::size_t row, const TlmFieldView& v);
    double target(Point& p, std::uint64_t n);
    long rawFor(const Point& p, double value, Spacecraft sc) const;
    long counterFor(const Point& p, std::uint64_t n) const;
    unsigned statusByte(int unit, std::uint64_t n) const;
    unsigned flagWord(int word, std::uint64_t n) const;
    void leakageBlock(std::uint8_t* packet, const Point& p, std::uint64_t n);
    void startExcursion(std::uint64_t n);
    void put(std::uint8_t* packet, const Point& p, long raw) const;

    SimRandom m_random;
    const Databases& m_db;
    std::vector<Point> m_points;
    std::vector<std::size_t> m_checked; // the points an excursion may take
    // The polynomial temperatures, from engineering value back to the raw byte.
    std::vector<std::pair<double, int>> m_letInverse, m_sepInverse;
    int m_supply = 0; // the SIT supply count of the packet being built
    std::uint64_t m_packets = 0;
    std::uint64_t m_nextExcursion = 60;
};

} // namespace orv::sim
