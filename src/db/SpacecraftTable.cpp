/*
 * Parses spacecraft point rows, finds them by mnemonic and cuts their bit fields out of packets.
 * Loading keeps each line beside its parsed form under the same index, so a lookup's row number
 * serves both.
 */
#include "db/SpacecraftTable.h"

#include "db/LineReader.h"
#include "db/TextSearch.h"

namespace orv {

SpacecraftRow SpacecraftRow::parse(std::string_view text) {
    SpacecraftRow row;
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t t = text.find('\t', start);
        const std::size_t end = t == std::string_view::npos ? text.size() : t;
        // Empty fields are skipped, so a run of tabs counts as one separator here, unlike in
        // tabColumn, which supplies the description.
        if (end > start) fields.push_back(text.substr(start, end - start));
        if (t == std::string_view::npos) break;
        start = t + 1;
    }
    // A missing field reads as empty text, which the number parsers turn into 0.
    const auto field = [&](std::size_t k) {
        return k < fields.size() ? fields[k] : std::string_view();
    };
    row.byteOffset = int(parseAtoi(field(2)));
    row.startBit = int(parseAtoi(field(3)));
    row.bitCount = int(parseAtoi(field(4)));
    row.offset = parseAtof(field(5));
    row.gain = parseAtof(field(6));
    row.hasLimits = fields.size() == 11;
    row.yellowLowText = std::string(field(7));
    row.yellowHighText = std::string(field(8));
    row.redLowText = std::string(field(9));
    row.redHighText = std::string(field(10));
    row.yellowLow = parseAtof(field(7));
    row.yellowHigh = parseAtof(field(8));
    row.redLow = parseAtof(field(9));
    row.redHigh = parseAtof(field(10));
    row.description = std::string(tabColumn(text, 1));
    return row;
}

void SpacecraftTable::load(std::string_view content) {
    m_rows.clear();
    m_parsed.clear();
    // Remembered row numbers belong to the old rows.
    m_memo.clear();
    LineReader r(content);
    std::string_view line;
    while (int(m_rows.size()) < kRows && r.next(line)) {
        m_rows.emplace_back(line);
        m_parsed.push_back(SpacecraftRow::parse(line));
    }
}

PointHit SpacecraftTable::LookupSpacecraftPoint(std::string_view mnemonic) const {
    return memoised(m_memo, mnemonic, [this](std::string_view name) {
        for (int i = 0; i < count(); ++i) {
            const std::size_t p = findNoCase(m_rows[std::size_t(i)], name);
            if (p != std::string_view::npos) return PointHit{i, int(p)};
        }
        return PointHit{};
    });
}

void SpacecraftTable::loadLabels(std::string_view content) {
    m_labels = {};
    LineReader r(content);
    std::string_view line;
    for (auto& label : m_labels) {
        if (!r.next(line)) break;
        label = std::string(line);
    }
}

double ExtractSpacecraftValue(const SpacecraftRow& row, const std::uint8_t* packet,
                              std::size_t size) {
    // Every packet access goes through this bounds check, so a negative offset or a short packet
    // gives zeros.
    const auto byte = [&](long i) -> unsigned {
        return (i >= 0 && std::size_t(i) < size) ? packet[i] : 0u;
    };
    const long B = row.byteOffset;
    const int b = row.startBit;
    const int w = row.bitCount;
    const unsigned word = byte(B) * 256u + byte(B + 1);
    // The branches shift left to drop the bits before the field, mask off what left the byte or
    // word, then shift right to drop the bits after it. With b = 3, w = 4 and byte 0xB6, the shift
    // and mask give 0xB0 and the result is 0xB. With b = 4, w = 8 and bytes 0x12 0x34, the word
    // 0x1234 becomes 0x2340 and then 0x23.
    unsigned r = 0;
    if (b == 0 && w == 8)
        r = byte(B);
    else if (b == 0 && w == 16)
        r = word;
    else if (b == 0 && w > 0 && w < 8)
        r = byte(B) >> (8 - w);
    else if (b == 0 && w > 8 && w < 16)
        r = word >> (16 - w);
    else if (b > 0 && b < 8 && w > 0 && b + w <= 8)
        r = ((byte(B) << b) & 0xFFu) >> (8 - w);
    else if (b > 0 && b < 8 && w >= 8 && w <= 16)
        r = ((word << b) & 0xFFFFu) >> (16 - w);
    else if (b == 8 && w > 0 && w <= 8)
        r = byte(B + 1) >> (8 - w);
    else if (b > 8 && b < 16 && w > 0 && b - 8 + w <= 8)
        r = ((byte(B + 1) << (b - 8)) & 0xFFu) >> (8 - w);
    else if (b == 16)
        r = byte(B + 2) * 256u + byte(B + 3);
    double v = double(r);
    // A gain of 0, which a missing field also gives, means unscaled. Raw 100 with gain 0.5 and
    // offset -10 gives 40.
    if (row.gain != 0) v *= row.gain;
    return v + row.offset;
}

} // namespace orv
