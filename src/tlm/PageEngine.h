#pragma once
// Runs a telemetry page declared as a table of rows over one packet: each row looked up in the
// database (once, then remembered), its reading taken, converted, written into its fields,
// stored as the point's current value and checked against its limits or judged by its status
// codes. Rows whose inputs did not change since the last packet are skipped. The page supplies
// its gates and the procedures of the rows the table cannot say.

#include "db/StatusCodeSet.h"
#include "rt/Color.h"
#include "tlm/LimitChecker.h"
#include "tlm/PacketView.h"
#include "tlm/PageRow.h"
#include "tlm/RowMemo.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace orv {

class Services;
class TlmFieldView;

// The database table a page's points are found in.
enum class PointSource : std::uint8_t { Telemetry, Sep, Queldar };

class PageEngine {
  public:
    // A field by its panel's handle; fields without a panel (a page not loaded) are left alone.
    struct Field {
        int panel = 0;
        int control = -1;
    };

    PageEngine(Services& services, LimitChecker& limits, std::span<const PageRow> rows,
               PointSource source = PointSource::Telemetry);

    // One packet, row by row in the table's order. The page answers gateOpen(gate) and decodes
    // its procedure rows in procedure(packet, row index).
    template <typename Page> void run(const PacketView& p, Page& page);

    // The next packet is decoded in full, even where its inputs are those of the packet before.
    void forgetInputs() { ++m_context; }
    // Every value display of the page's own panels, and the fields its rows write on panels it
    // shares, takes the stale colour until the next packet.
    void markStale(std::span<const ui::PanelId> ownPanels);

    // ---- steps for the page's procedures --------------------------------------------------
    const PageRow& row(std::size_t i) const { return m_rows[i]; }
    Field field(FieldRef f) const;
    // The row's database row: a table read after the first packet. Null, and reported when the
    // row says so, when the point is missing from the database.
    RowMemo* lookup(std::size_t i) {
        // The memo before the row's own flag: nearly every lookup ends there.
        RowMemo& r = m_memos[i];
        if (r.generation == m_seenGeneration) return &r;
        return lookupAfresh(i, m_rows[i].reportMissing);
    }
    RowMemo* lookup(std::size_t i, bool reportMissing) {
        RowMemo& r = m_memos[i];
        if (r.generation == m_seenGeneration) return &r;
        return lookupAfresh(i, reportMissing);
    }
    // The same by name alone, outside the row's memo, for points read only in some packets;
    // view() is then the row found.
    bool lookupByName(std::string_view mnemonic, bool reportMissing = true);
    const TlmFieldView& view() const;
    const TlmFieldView& view(const RowMemo& r) const;
    RowCounters& counters(std::size_t i) { return m_counters[i]; }

    bool unchanged(const RowMemo& r, std::uint64_t inputs) const {
        return r.settled && r.context == m_context && r.inputs == inputs;
    }
    // The bits of a word whose fields need drawing: those that changed since the last packet,
    // or all of them after another context or with other inputs beside the word.
    std::uint64_t changedBits(const RowMemo& r, std::uint64_t inputs, std::uint64_t word) const {
        if (!r.settled || r.context != m_context || (r.inputs & ~word) != (inputs & ~word))
            return word;
        return (r.inputs ^ inputs) & word;
    }
    void remember(RowMemo& r, std::uint64_t inputs, bool settled) const {
        r.inputs = inputs;
        r.context = m_context;
        r.settled = settled;
    }

    // Field steps, inline in PageFieldSteps.h: a packet takes them some five hundred times.
    void show(Field f, double number, std::string_view text);
    void setBack(Field f, Rgb colour);
    Rgb backOf(Field f) const;
    std::string_view labelOf(Field f) const;
    // The current value of the row found, or of a point by name.
    void store(const RowMemo& r, std::string_view text);
    void storeByName(std::string_view mnemonic, std::string_view text);
    // Checks the first field (or colours them all stale); true when nothing is left counting.
    // A point shown in several fields is checked once, so that its persistence counts packets;
    // the other fields take the colour of the first.
    bool checkOrStale(const Field* fields, int n, bool gateOpen, bool integer, double value,
                      const RowLimits& limits);

    // Status words.
    enum class Verdict { Nominal, Reported, Coloured, Counting };
    // The message is head followed by tail, put together only when it is reported.
    Verdict judge(const StatusCodeSet& codes, int string, int position, std::uint8_t& counter,
                  std::string_view head, std::string_view tail, std::string_view valueText, Field f,
                  bool whiteWhenNominal = true);
    // The codes of the block; nominal ones, reported once, when the database has none.
    const StatusCodeSet& codesFor(std::string_view block, bool& reported);
    // The summary takes red when any field is red, else yellow when any is yellow, else white.
    void summarise(Field summary, const Field* fields, int count);

  private:
    RowMemo* lookupAfresh(std::size_t i, bool reportMissing);
    // Starts a packet: a new context when the database, the grace period, the spacecraft or
    // the persistence count changed since the last one.
    void beginPacket(const PacketView& p);
    void valueRow(const PacketView& p, std::size_t i, bool gateOpen);
    void judgedBits(const PacketView& p, std::size_t i);
    void bitMask(const PacketView& p, std::size_t i, bool gateOpen);

    Services& m_services;
    LimitChecker& m_limits;
    std::span<const PageRow> m_rows;
    PointSource m_source;
    std::vector<RowMemo> m_memos;        // per row
    std::vector<RowCounters> m_counters; // per row
    // Moves with the stale marking and when the database, the grace period, the spacecraft or
    // the persistence count change.
    std::uint64_t m_context = 1;
    std::uint64_t m_seenGeneration = ~std::uint64_t(0);
    bool m_seenGrace = false;
    Spacecraft m_seenSpacecraft = Spacecraft::None;
    int m_seenPersistence = -1;
    // The packet being decoded: a row whose reading lies beyond it is reported, not read.
    std::size_t m_packetBytes = 0;
};

template <typename Page> void PageEngine::run(const PacketView& p, Page& page) {
    beginPacket(p);
    const std::size_t n = m_rows.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PageRow& r = m_rows[i];
        switch (r.kind) {
        case RowKind::Procedure:
            page.procedure(p, i);
            break;
        case RowKind::ReadByProcedure:
            break;
        case RowKind::JudgedBits:
            judgedBits(p, i);
            break;
        case RowKind::BitMask:
            bitMask(p, i, page.gateOpen(r.gate));
            break;
        default:
            valueRow(p, i, page.gateOpen(r.gate));
            break;
        }
    }
}

} // namespace orv
