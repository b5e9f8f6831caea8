/*
 * Reads the command listing backwards, from bytes to names, for two kinds of input: stored command
 * records become text lines, and the packets of an SCM are checked for the hazard marker. Both
 * walks start at a row found by APID, then narrow it by the first command byte and by up to two
 * parameters, each match becoming the row the next search refines. The member functions share one
 * index, which must follow the current databases before a search. Lines leave through a callback,
 * while the hazard count decides whether the operator is asked before sending.
 */
#include "cmd/CommandDecoder.h"

#include "app/Services.h"
#include "cmd/CommandListingIndex.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace orv {

namespace {

// A 16-bit parameter text in the order the encoder writes parameters: the later byte is the
// high half.
std::string_view wordText(char (&out)[8], const std::uint8_t* at) {
    // Bytes 34 12 (hexadecimal) give "0x1234". The view points into the caller's buffer, so the
    // next conversion into that buffer overwrites it.
    static constexpr char kHex[] = "0123456789abcdef";
    out[0] = '0', out[1] = 'x';
    out[2] = kHex[at[1] >> 4], out[3] = kHex[at[1] & 15];
    out[4] = kHex[at[0] >> 4], out[5] = kHex[at[0] & 15];
    return std::string_view(out, 6);
}

// Digits are written backwards from the end of the buffer, so the text need not start at its
// front. The loop runs at least once, which makes 0 come out as "0" and not as an empty text.
std::string_view decimalText(char (&out)[8], unsigned v) {
    char* e = out + sizeof out;
    char* b = e;
    do {
        *--b = char('0' + v % 10);
        v /= 10;
    } while (v > 0 && b > out);
    return std::string_view(b, std::size_t(e - b));
}

// The decoded lines of a record list, each handed to `sink` as it is made; nothing allocates
// once the index has met the names.
template <typename Sink>
void decodeRecords(CommandListingIndex& search, const std::uint8_t* rec, std::size_t size,
                   Sink&& sink) {
    // Sized for the longest line: "/" and 1023 name characters, then three characters for each of
    // at most 256 bytes (255 data bytes plus the count byte), exactly 1792.
    char line[1024 + 3 * 256];
    std::size_t p = 0;
    while (p + 1 < size && rec[p] != 0) {
        const std::uint8_t* r = rec + p;
        int n = r[1];
        // Records are padded to an even length: a count of 3 gives 3 + 2 + 1 = 6 bytes, a count of
        // 4 gives 6 with no padding.
        std::size_t recordSize = std::size_t(n) + 2 + (n % 2);
        // A record that runs past the data is decoded as far as it goes, then the list ends.
        int have = int(std::min<std::size_t>(size - p, std::size_t(n) + 2)) - 2;
        // The top bit of the first byte selects the APID range: 0x30 becomes 0x230, 0x85 becomes
        // 0x305.
        unsigned apid = (r[0] & 0x80) ? (r[0] & 0x7Fu) + 0x300 : r[0] + 0x200u;
        int row = search.apidRow(apid, 0);
        int nameRow = row;
        int shown = n, first = 1;
        char text[8];
        if (have >= 1) {
            std::string_view value = decimalText(text, r[2]);
            if (apid == 0x230 && r[2] < 8) {
                value = "STEThreshold";
                first = n;
                shown = n + 1;
            }
            int found = search.refinementRow(nameRow, value);
            if (found >= 0) {
                --shown;
                row = nameRow = found;
            }
            // The two parameter stages; each reads the parameter after what was matched before.
            int at = 3;
            int offset = 0;
            for (int stage = 0; stage < 2; ++stage) {
                // Stops when the bytes beyond the row's own byte count are used up, so that fixed
                // command data is not looked up as a parameter.
                if (n - search.byteCount(row) < first + offset) break;
                int hit = -1;
                // A two-byte value is tried before a single byte, and only when both bytes are
                // present in the data.
                if (at + 1 < 2 + have) {
                    hit = search.refinementRow(nameRow, wordText(text, r + at));
                    if (hit >= 0) {
                        shown -= 2;
                        row = nameRow = hit;
                        at += 2;
                        if (stage == 0) offset = 1;
                        continue;
                    }
                }
                if (at < 2 + have) {
                    hit = search.refinementRow(nameRow, decimalText(text, r[at]));
                    if (hit >= 0) {
                        --shown;
                        row = nameRow = hit;
                        at += 1;
                    }
                }
            }
        }
        // Only the threshold rule shows more than the data bytes (the count byte with them).
        shown = std::clamp(shown, 0, shown > n ? have + 1 : have);
        const std::string_view name = search.name(nameRow).substr(0, 1023);
        std::size_t k = 0;
        line[k++] = '/';
        for (char c : name)
            line[k++] = c;
        // Matched bytes lie at the front, so the unmatched ones are the last `shown`: with four
        // data bytes and one matched, i runs from 3 to 5.
        for (int i = 2 + have - shown; i < 2 + have; ++i) {
            line[k++] = ' ';
            line[k++] = "0123456789ABCDEF"[r[i] >> 4];
            line[k++] = "0123456789ABCDEF"[r[i] & 15];
        }
        sink(std::string_view(line, k));
        // Comparing with the remainder keeps p from passing size, so the unsigned size - p cannot
        // wrap.
        if (recordSize > size - p) break;
        p += recordSize;
    }
}

} // namespace

// Prepares a fresh index on each call, which makes it independent of any decoder object but
// costlier than the member functions.
std::vector<std::string> CommandDecoder::decode(const Databases& db, const std::uint8_t* rec,
                                                std::size_t size) {
    CommandListingIndex search;
    search.follow(db);
    std::vector<std::string> lines;
    decodeRecords(search, rec, size, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

// A target outside 0-31 is ignored. The view given to `output` points into a buffer reused for the
// next line, so a receiver that keeps the text must copy it.
void CommandDecoder::DecodeCommandRecords(const std::uint8_t* records, std::size_t size,
                                          int target) {
    if (target < 0 || target >= kTargets) return;
    m_index.follow(m_services.databases());
    decodeRecords(m_index, records, size, [&](std::string_view line) {
        if (output) output(target, line);
    });
}

int CommandDecoder::countHazards(const std::uint8_t* pk, std::size_t size) {
    // The decoder's own index: prepared once per database generation, not for every SCM.
    CommandListingIndex& search = m_index;
    search.follow(m_services.databases());
    int hazards = 0;
    std::size_t p = 0;
    while (p + 6 <= size && pk[p] != 0) {
        const std::uint8_t* k = pk + p;
        unsigned apid = ((k[0] << 8) | k[1]) & 0x3FF;
        std::size_t lengthField = (std::size_t(k[4]) << 8) | k[5];
        // The CCSDS length field holds the data size less one, and the primary header takes 6
        // bytes: a field of 5 means a 12-byte packet.
        std::size_t packetSize = lengthField + 7;
        std::size_t avail = std::min(packetSize, size - p);
        bool secondary = (k[0] & 0x08) != 0;
        std::size_t fcAt = secondary ? 13 : 7;
        // Signed on purpose: a short packet with a secondary header can give a negative length,
        // which then simply ends the parameter stages.
        long dataLength = secondary ? long(lengthField) - 6 : long(lengthField);
        // Advanced before the lookups, so that each `continue` below goes on to the next packet; k
        // still points at this one.
        p += packetSize;

        int row = search.apidRow(apid, kApidScanChars);
        int nameRow = row;
        char text[8];
        // A packet counts once, at the first hazardous row on its way from APID to parameters.
        if (search.hazardous(row)) {
            ++hazards;
            continue;
        }
        if (fcAt < avail) {
            std::string_view value = decimalText(text, k[fcAt]);
            if (apid == 0x230 && k[fcAt] < 8) value = "STEThreshold";
            int found = search.refinementRow(nameRow, value);
            if (found >= 0) {
                row = nameRow = found;
                if (search.hazardous(row)) {
                    ++hazards;
                    continue;
                }
            }
        }
        // An APID without any row ends here too, and the hazards counted so far are dropped with
        // the -1.
        if (!search.hasSemicolon(row)) return -1;
        std::size_t at = fcAt + 1;
        int offset = 0;
        bool hazard = false;
        for (int stage = 0; stage < 2 && !hazard; ++stage) {
            if (dataLength - search.byteCount(row) < 1 + offset) break;
            int hit = -1;
            if (at + 1 < avail &&
                (hit = search.refinementRow(nameRow, wordText(text, k + at))) >= 0) {
                at += 2;
                offset = 1;
            } else if (at < avail &&
                       (hit = search.refinementRow(nameRow, decimalText(text, k[at]))) >= 0) {
                at += 1;
                offset = 1;
            }
            if (hit < 0) continue;
            row = nameRow = hit;
            hazard = search.hazardous(row);
        }
        if (hazard) ++hazards;
    }
    return hazards;
}

int CommandDecoder::ScanScmForHazards(const std::uint8_t* packets, std::size_t size) {
    int hazards = countHazards(packets, size);
    if (hazards < 0) {
        m_services.LogEvent("Database error!", colors::Red);
        return -1;
    }
    if (hazards == 0) return 1;
    std::string text = "SCM Contains " + std::to_string(hazards) +
                       " hazardous command(s)!\nDo you want to cancel?";
    // The question is whether to cancel, so a confirmed popup returns 0 and a declined one returns
    // 1.
    return m_services.dialogs().ConfirmPopup("Warning, Hazardous SCM", text) ? 0 : 1;
}

} // namespace orv
