/*
 * Builds and serves the contents of the simulated unit's tables, memory and stored sequences. The
 * constructor sizes and fills the tables, then encodes commands from the database into sequence
 * records, keeping those the decoder gives back unchanged. Table loads go through load, which
 * repairs the checksum after copying; sequenceCommands walks the same record layout that
 * buildSequences writes, so the two must change together. The database and the random generator
 * are held by reference and must outlive the object.
 */
#include "tools/mocsim/TableImages.h"

#include "cmd/CommandDecoder.h"
#include "db/TextSearch.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace orv::sim {

namespace {

// The sizes the console's chain of tables 1 to 5 gives each image; 8 and 10 by their entries.
int chainedSize(int table) {
    switch (table) {
    case 1:
    case 2:
        return 16;
    case 3:
        return 32;
    case 4:
        return 48;
    case 5:
        return 64;
    default:
        return 0;
    }
}

// Table 10 repeats entries 14 to 30 in 14 more blocks, 22 bytes apart.
constexpr int kLimitBlocks = 15;
constexpr int kLimitStride = 22;
constexpr int kLimitChannelEntry = 14;

// Packs an APID into one byte: the top bit tells the 0x300 range from the 0x200 range and the low
// seven bits hold the rest, so 0x305 becomes 0x85 and 0x210 becomes 0x10.
std::uint8_t apidCode(unsigned apid) {
    return apid >= 0x300 ? std::uint8_t(0x80 | ((apid - 0x300) & 0x7F))
                         : std::uint8_t((apid - 0x200) & 0x7F);
}

} // namespace

// A span's index is its entry number; buildTable relies on this to find entry 14, and fixChecksum
// to find the last entry.
std::vector<TableSpan> tableSpans(const Databases& db, int table) {
    std::vector<TableSpan> spans;
    for (int e = 0; e < db.tableDefinitions().entryCount(table); ++e) {
        const TableEntryDef d = db.TableLine(table, e);
        spans.push_back({d.offset(), d.length()});
    }
    return spans;
}

TableImages::TableImages(const Databases& db, SimRandom& random) : m_db(db), m_random(random) {
    for (int t = 1; t <= 5; ++t)
        buildTable(t, std::size_t(chainedSize(t)));
    std::size_t queldar = 0;
    // The image must reach the furthest end of any entry, as entries need not be in offset order;
    // a negative end counts as 0 before the unsigned conversion.
    for (const TableSpan& s : tableSpans(db, 8))
        queldar = std::max(queldar, std::size_t(std::max(0, s.offset + s.length)));
    buildTable(8, queldar);
    std::size_t limits = 0;
    for (const TableSpan& s : tableSpans(db, 10))
        limits = std::max(limits, std::size_t(std::max(0, s.offset + s.length)));
    // The definitions already cover the first of the 15 blocks, so 14 strides of 22 bytes, 308 in
    // all, are added for the rest.
    buildTable(10, limits + std::size_t(kLimitStride * (kLimitBlocks - 1)));
    buildSequences();
}

void TableImages::buildTable(int table, std::size_t size) {
    std::vector<std::uint8_t>& image = m_tables[table];
    image.assign(std::min<std::size_t>(size, 512), 0);
    const std::vector<TableSpan> spans = tableSpans(m_db, table);
    // Values an operator would recognise: small settings, levels in the middle of their range.
    auto fillSpan = [&](int at, const TableSpan& s) {
        // Values are stored low byte first: 1500, or 0x05DC, in a two-byte entry becomes DC 05.
        // Bytes past the fourth are drawn separately, because shifting a 32-bit value by 32 or
        // more is undefined.
        const std::uint32_t v = s.length == 1   ? m_random.below(16)
                                : s.length == 2 ? 1000 + m_random.below(3000)
                                                : m_random.below(256);
        for (int i = 0; i < s.length; ++i) {
            const long p = long(at) + s.offset + i;
            if (p >= 0 && std::size_t(p) < image.size())
                image[std::size_t(p)] = i < 4 ? std::uint8_t(v >> (8 * i)) : m_random.below(256);
        }
    };
    for (std::size_t e = 0; e < spans.size(); ++e) {
        if (table != 10 || e < std::size_t(kLimitChannelEntry)) fillSpan(0, spans[e]);
    }
    // Entries from 14 on are written once per block, each time 22 bytes further; fillSpan drops
    // the bytes that fall outside the image.
    if (table == 10)
        for (int block = 0; block < kLimitBlocks; ++block)
            for (std::size_t e = kLimitChannelEntry; e < spans.size(); ++e)
                fillSpan(kLimitStride * block, spans[e]);
    fixChecksum(table);
}

void TableImages::fixChecksum(int table) {
    if (table < 1 || table > 5) return;
    std::vector<std::uint8_t>& image = m_tables[table];
    const std::vector<TableSpan> spans = tableSpans(m_db, table);
    if (spans.empty()) return;
    // The console adds the bytes of every entry, the last one (the checksum) included.
    std::uint8_t sum = 0;
    // The last entry is left out of the sum because its old content is about to be replaced.
    for (std::size_t e = 0; e + 1 < spans.size(); ++e)
        for (int i = 0; i < spans[e].length; ++i) {
            const long p = long(spans[e].offset) + i;
            if (p >= 0 && std::size_t(p) < image.size())
                sum = std::uint8_t(sum + image[std::size_t(p)]);
        }
    const TableSpan& last = spans.back();
    // The first byte takes the negated sum modulo 256 and the others 0: if the entries add up to
    // 500, or 0xF4 in a byte, the checksum is 0x0C and the total wraps to 0.
    for (int i = 0; i < last.length; ++i) {
        const long p = long(last.offset) + i;
        if (p >= 0 && std::size_t(p) < image.size())
            image[std::size_t(p)] = i == 0 ? std::uint8_t(-sum) : 0;
    }
}

const std::vector<std::uint8_t>& TableImages::image(int table) const {
    // Returned by reference, so the empty image has to outlive the call.
    static const std::vector<std::uint8_t> none;
    const auto it = m_tables.find(table);
    return it == m_tables.end() ? none : it->second;
}

bool TableImages::load(int table, int offset, const std::uint8_t* bytes, std::size_t size) {
    const auto it = m_tables.find(table);
    if (it == m_tables.end() || offset < 0 || std::size_t(offset) + size > it->second.size())
        return false;
    // A refused load has changed nothing by here. The copy comes first because the checksum is
    // computed over the new bytes.
    std::copy(bytes, bytes + size, it->second.begin() + offset);
    fixChecksum(table);
    return true;
}

std::array<std::uint8_t, 256> TableImages::memoryPage(int table, int page) const {
    // Memory looks like code and data: the same for the same page on every dump.
    SimRandom bytes(std::uint64_t(table) * 4096 + std::uint64_t(page) + 1);
    std::array<std::uint8_t, 256> p{};
    for (std::size_t i = 0; i < p.size(); ++i)
        p[i] = i % 16 < 12 ? std::uint8_t(bytes.below(256)) : 0;
    return p;
}

bool TableImages::expand(const std::string& name, std::vector<long>& out, int depth) const {
    const int row = m_db.FindCommandRow(name);
    // The depth limit allows four levels of names and ends an expansion that refers to itself. On
    // failure `out` may already hold some values, so the caller must discard it.
    if (row < 0 || depth > 3) return false;
    std::istringstream tokens(m_db.RowExpansion(row));
    std::string t;
    while (tokens >> t) {
        if (t[0] == '"') return false; // no texts in stored sequences
        if (t[0] >= '0' && t[0] <= '9') {
            const long v = std::strtol(t.c_str(), nullptr, 0);
            out.push_back(v);
            // A four-digit hexadecimal parameter is a 16-bit word, low byte first.
            if (out.size() > 1 && t.size() == 6 && (t[1] == 'x' || t[1] == 'X')) {
                out.back() = v & 0xFF;
                out.push_back((v >> 8) & 0xFF);
            }
        } else if (!expand(t, out, depth + 1)) {
            return false;
        }
    }
    return true;
}

void TableImages::buildSequences() {
    // The commands the unit may store: each decodes back to its own name with these
    // databases, so what the console shows is what the sequence holds.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> pool;
    for (int i = CommandDecoder::kFirstBodyLine; i < m_db.ListingCount(); ++i) {
        std::istringstream line(m_db.ListingLine(i));
        std::string name;
        // Where a name is listed more than once, only the row that a lookup by name finds is used.
        if (!(line >> name) || m_db.FindCommandRow(name) != i) continue;
        // A command whose explanation names its parameters after a colon wants them typed.
        const std::string_view text = m_db.ListingLine(i);
        const std::size_t semicolon = text.find(';');
        if (semicolon != std::string_view::npos &&
            text.find(':', semicolon) != std::string_view::npos)
            continue;
        std::vector<long> bytes;
        if (!expand(name, bytes, 0) || bytes.size() < 2 || bytes.size() > 4) continue;
        const unsigned apid = unsigned(bytes[0]);
        // Only these two ranges survive apidCode, which keeps seven bits of the APID.
        if (!((apid >= 0x200 && apid < 0x280) || (apid >= 0x300 && apid < 0x380))) continue;
        std::vector<std::uint8_t> record{apidCode(apid), std::uint8_t(bytes.size() - 1)};
        for (std::size_t b = 1; b < bytes.size(); ++b)
            record.push_back(std::uint8_t(bytes[b]));
        // Records are padded to an even length, but the count byte keeps the unpadded number: APID
        // 0x210 with the single byte 0x05 gives 10 01 05 00.
        if (record[1] % 2) record.push_back(0);
        const std::vector<std::string> decoded =
            CommandDecoder::decode(m_db, record.data(), record.size());
        if (decoded.size() == 1 && decoded[0] == "/" + name) pool.emplace_back(name, record);
    }
    if (pool.empty()) return;
    for (int slot = 0; slot < kSequences; ++slot) {
        std::array<std::uint8_t, kSequenceBytes>& image = m_sequences[std::size_t(slot)];
        // Slot 1, the safe-hold sequence, is long: running it reports more events than one
        // event packet holds.
        const int commands = slot == 1 ? 30 : 2 + (slot * 7) % 6;
        std::size_t at = 0;
        const std::string& named = m_db.sequences().SequenceName(slot);
        for (int c = 0; c < commands; ++c) {
            // The choice is a fixed stride through the pool, not random, so a given database
            // yields the same sequences. The first command is replaced by the one bearing the
            // sequence's own name, if the pool has it.
            const auto* pick = &pool[std::size_t(slot * 5 + c * 3) % pool.size()];
            if (c == 0)
                for (const auto& p : pool)
                    if (equalsNoCase(p.first, named)) pick = &p;
            const std::vector<std::uint8_t>& r = pick->second;
            // Using >= keeps at least one zero byte after the last record, which is where readers
            // stop: at byte 124 a four-byte record is refused.
            if (at + r.size() >= kSequenceBytes) break;
            std::copy(r.begin(), r.end(), image.begin() + std::ptrdiff_t(at));
            at += r.size();
        }
    }
}

std::vector<std::pair<unsigned, std::uint8_t>> TableImages::sequenceCommands(int slot) const {
    std::vector<std::pair<unsigned, std::uint8_t>> out;
    const auto& s = sequence(slot);
    for (std::size_t at = 0; at + 2 < s.size() && s[at] != 0;) {
        const unsigned apid = s[at] & 0x80 ? 0x300u + (s[at] & 0x7Fu) : 0x200u + s[at];
        const int n = s[at + 1];
        out.emplace_back(apid, s[at + 2]);
        // Steps over the two leading bytes, the data and the pad byte of an odd count: a count of
        // 3 advances 6 bytes.
        at += std::size_t(n + 2 + n % 2);
    }
    return out;
}

} // namespace orv::sim
