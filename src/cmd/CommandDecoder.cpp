#include "cmd/CommandDecoder.h"

#include "app/Services.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace orv {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string leadingWord(std::string_view line) {
    std::size_t b = line.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    std::size_t e = line.find_first_of(" \t", b);
    return std::string(
        line.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b));
}

std::string_view beforeSemicolon(std::string_view line) {
    return line.substr(0, line.find(';'));
}

std::string hex2(unsigned b) {
    char s[4];
    std::snprintf(s, sizeof s, "%02x", b & 0xFF);
    return s;
}

// The row searches walk the listing from the first body line.
class RowSearch {
  public:
    explicit RowSearch(const Databases& db) : m_db(db) {}

    int apidRow(unsigned apid, std::size_t scanChars) const {
        std::string needle = "0x" + [&] {
            char s[8];
            std::snprintf(s, sizeof s, "%03x", apid & 0xFFF);
            return std::string(s);
        }();
        for (int i = CommandDecoder::kFirstBodyLine; i < m_db.ListingCount(); ++i) {
            std::string_view line = m_db.ListingLine(i);
            std::string_view part = scanChars ? line.substr(0, std::min(scanChars, line.size()))
                                              : beforeSemicolon(line);
            if (lower(part).find(needle) != std::string::npos) return i;
        }
        return -1;
    }

    int refinementRow(std::string_view name, std::string_view value) const {
        if (name.empty()) return -1;
        std::string n = lower(name), v = lower(value);
        for (int i = CommandDecoder::kFirstBodyLine; i < m_db.ListingCount(); ++i) {
            std::string_view part = beforeSemicolon(m_db.ListingLine(i));
            if (part.size() < 2) continue;
            std::string body = lower(part.substr(1));
            if (body.find(n) != std::string::npos && body.find(v) != std::string::npos) return i;
        }
        return -1;
    }

    long long byteCount(int row) const { return row >= 0 ? m_db.RowByteCount(row) : 0; }
    bool hazardous(int row) const {
        return row >= 0 && m_db.ListingLine(row).find(" H ") != std::string::npos;
    }
    bool hasSemicolon(int row) const {
        return row >= 0 && m_db.ListingLine(row).find(';') != std::string::npos;
    }
    std::string name(int row) const {
        return row >= 0 ? leadingWord(m_db.ListingLine(row)) : std::string();
    }

  private:
    const Databases& m_db;
};

// A 16-bit parameter text in the order the encoder writes parameters: the later byte is the
// high half.
std::string wordText(const std::uint8_t* at) {
    return "0x" + hex2(at[1]) + hex2(at[0]);
}

} // namespace

std::vector<std::string> CommandDecoder::decode(const Databases& db, const std::uint8_t* rec,
                                                std::size_t size) {
    std::vector<std::string> lines;
    RowSearch search(db);
    std::size_t p = 0;
    while (p + 1 < size && rec[p] != 0) {
        const std::uint8_t* r = rec + p;
        int n = r[1];
        std::size_t recordSize = std::size_t(n) + 2 + (n % 2);
        // A record that runs past the data is decoded as far as it goes, then the list ends.
        int have = int(std::min<std::size_t>(size - p, std::size_t(n) + 2)) - 2;
        unsigned apid = (r[0] & 0x80) ? (r[0] & 0x7Fu) + 0x300 : r[0] + 0x200u;
        int row = search.apidRow(apid, 0);
        std::string name = search.name(row);
        int shown = n, first = 1;
        if (have >= 1) {
            std::string value = std::to_string(r[2]);
            if (apid == 0x230 && r[2] < 8) {
                value = "STEThreshold";
                first = n;
                shown = n + 1;
            }
            int found = search.refinementRow(name, value);
            if (found >= 0) {
                --shown;
                row = found;
                name = search.name(row);
            }
            // The two parameter stages; each reads the parameter after what was matched before.
            int at = 3;
            int offset = 0;
            for (int stage = 0; stage < 2; ++stage) {
                if (n - search.byteCount(row) < first + offset) break;
                int hit = -1;
                if (at + 1 < 2 + have) {
                    hit = search.refinementRow(name, wordText(r + at));
                    if (hit >= 0) {
                        shown -= 2;
                        row = hit;
                        name = search.name(row);
                        at += 2;
                        if (stage == 0) offset = 1;
                        continue;
                    }
                }
                if (at < 2 + have) {
                    hit = search.refinementRow(name, std::to_string(r[at]));
                    if (hit >= 0) {
                        --shown;
                        row = hit;
                        name = search.name(row);
                        at += 1;
                    }
                }
            }
        }
        // Only the threshold rule shows more than the data bytes (the count byte with them).
        shown = std::clamp(shown, 0, shown > n ? have + 1 : have);
        std::string line = "/" + name;
        char b[8];
        for (int i = 2 + have - shown; i < 2 + have; ++i) {
            std::snprintf(b, sizeof b, " %.2X", r[i]);
            line += b;
        }
        lines.push_back(std::move(line));
        if (recordSize > size - p) break;
        p += recordSize;
    }
    return lines;
}

void CommandDecoder::DecodeCommandRecords(const std::uint8_t* records, std::size_t size,
                                          int target) {
    if (target < 0 || target >= kTargets) return;
    for (const std::string& line : decode(m_services.databases(), records, size))
        if (output) output(target, line);
}

int CommandDecoder::countHazards(const Databases& db, const std::uint8_t* pk, std::size_t size) {
    RowSearch search(db);
    int hazards = 0;
    std::size_t p = 0;
    while (p + 6 <= size && pk[p] != 0) {
        const std::uint8_t* k = pk + p;
        unsigned apid = ((k[0] << 8) | k[1]) & 0x3FF;
        std::size_t lengthField = (std::size_t(k[4]) << 8) | k[5];
        std::size_t packetSize = lengthField + 7;
        std::size_t avail = std::min(packetSize, size - p);
        bool secondary = (k[0] & 0x08) != 0;
        std::size_t fcAt = secondary ? 13 : 7;
        long dataLength = secondary ? long(lengthField) - 6 : long(lengthField);
        p += packetSize;

        int row = search.apidRow(apid, kApidScanChars);
        std::string name = search.name(row);
        if (search.hazardous(row)) {
            ++hazards;
            continue;
        }
        if (fcAt < avail) {
            std::string value = std::to_string(k[fcAt]);
            if (apid == 0x230 && k[fcAt] < 8) value = "STEThreshold";
            int found = search.refinementRow(name, value);
            if (found >= 0) {
                row = found;
                name = search.name(row);
                if (search.hazardous(row)) {
                    ++hazards;
                    continue;
                }
            }
        }
        if (!search.hasSemicolon(row)) return -1;
        std::size_t at = fcAt + 1;
        int offset = 0;
        bool hazard = false;
        for (int stage = 0; stage < 2 && !hazard; ++stage) {
            if (dataLength - search.byteCount(row) < 1 + offset) break;
            int hit = -1;
            if (at + 1 < avail && (hit = search.refinementRow(name, wordText(k + at))) >= 0) {
                at += 2;
                offset = 1;
            } else if (at < avail &&
                       (hit = search.refinementRow(name, std::to_string(k[at]))) >= 0) {
                at += 1;
                offset = 1;
            }
            if (hit < 0) continue;
            row = hit;
            name = search.name(row);
            hazard = search.hazardous(row);
        }
        if (hazard) ++hazards;
    }
    return hazards;
}

int CommandDecoder::ScanScmForHazards(const std::uint8_t* packets, std::size_t size) {
    int hazards = countHazards(m_services.databases(), packets, size);
    if (hazards < 0) {
        m_services.LogEvent("Database error!", colors::Red);
        return -1;
    }
    if (hazards == 0) return 1;
    std::string text = "SCM Contains " + std::to_string(hazards) +
                       " hazardous command(s)!\nDo you want to cancel?";
    return m_services.dialogs().ConfirmPopup("Warning, Hazardous SCM", text) ? 0 : 1;
}

} // namespace orv
