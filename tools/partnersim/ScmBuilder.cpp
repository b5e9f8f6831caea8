/*
 * Turns command texts into the bytes of one SCM. For each command, buildScm has the names expanded
 * through the database into an APID and data bytes, puts a packet header with length and checksum
 * around them, and appends the packet; the 133-byte text header comes last, because it needs the
 * total size. The faults a test asks for are worked in between these steps, so each spoils one
 * thing and leaves the rest right. No state is kept between calls, and a failure travels up as
 * nullopt with its message in error.
 */
#include "tools/partnersim/ScmBuilder.h"

#include "db/CommandDatabase.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace orv::partnersim {

namespace {
// A name is looked up at depths 0 to 3 and refused at 4, which ends the recursion when a row's
// expansion leads back to itself.
constexpr int kDepthMax = 4;

// A quoted text stays one token and keeps its opening quote, by which expand knows it: NAME 5 "A
// B" gives three tokens.
std::vector<std::string> tokens(const std::string& text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
        } else if (text[i] == '"') {
            std::size_t end = text.find('"', i + 1);
            // A missing closing quote lets the text run to the end.
            if (end == std::string::npos) end = text.size();
            out.push_back(text.substr(i, end - i + 1));
            i = end + 1;
        } else {
            std::size_t end = text.find_first_of(" \t", i);
            if (end == std::string::npos) end = text.size();
            out.push_back(text.substr(i, end - i));
            i = end;
        }
    }
    return out;
}

// The first character decides, so 0x1F is a number but -5 is taken for a name.
bool isNumber(const std::string& t) {
    return !t.empty() && std::isdigit(static_cast<unsigned char>(t[0]));
}

// Names expand into their rows' expansions; numbers and quoted texts are the bytes.
bool expand(const CommandDatabase& db, const std::string& text, int depth,
            std::vector<long long>& numbers, std::vector<std::uint8_t>& bytes, bool& apidTaken,
            std::string& error) {
    // The first number met, in a row or as typed, is the APID; all later ones are data. The flag
    // and both vectors are shared through the recursion, so this holds across nested rows.
    for (const std::string& t : tokens(text)) {
        if (t.front() == '"') {
            for (std::size_t i = 1; i < t.size() && t[i] != '"'; ++i)
                bytes.push_back(std::uint8_t(t[i]));
        } else if (isNumber(t)) {
            // Base 0 reads 0x as hexadecimal and a leading zero as octal: 010 is 8.
            long long v = std::strtoll(t.c_str(), nullptr, 0);
            if (!apidTaken) {
                numbers.push_back(v);
                apidTaken = true;
            } else if (v <= 0xFF) {
                // Above 255 the value takes more bytes: 0x1234 becomes 34 12, and 0x12345 becomes
                // 45 23 01 00.
                bytes.push_back(std::uint8_t(v));
            } else {
                // Wider parameters go low byte first, as the console's encoder writes them.
                for (int i = 0; i < (v <= 0xFFFF ? 2 : 4); ++i)
                    bytes.push_back(std::uint8_t(v >> (8 * i)));
            }
        } else {
            int row = db.FindCommandRow(t);
            if (row < 0 || depth >= kDepthMax) {
                error = "unknown command " + t;
                return false;
            }
            if (!expand(db, db.RowExpansion(row), depth + 1, numbers, bytes, apidTaken, error))
                return false;
        }
    }
    return true;
}
} // namespace

std::optional<std::vector<std::uint8_t>>
commandBytes(const CommandDatabase& db, const std::string& command, std::string& error) {
    std::vector<long long> apid;
    std::vector<std::uint8_t> data;
    bool apidTaken = false;
    if (!expand(db, command, 0, apid, data, apidTaken, error)) return std::nullopt;
    if (apid.empty()) {
        error = "no APID in " + command;
        return std::nullopt;
    }
    // The APID has 11 bits, high byte first: 0x2A5 gives 02 A5. Higher bits are dropped.
    std::vector<std::uint8_t> out{std::uint8_t((apid[0] >> 8) & 0x07), std::uint8_t(apid[0])};
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

namespace {
// Text longer than the field loses its end; shorter text gets blanks on its left.
void putRight(std::vector<std::uint8_t>& scm, std::size_t at, std::size_t width,
              const std::string& text) {
    std::string t = text.substr(0, width);
    std::fill(scm.begin() + std::ptrdiff_t(at), scm.begin() + std::ptrdiff_t(at + width), ' ');
    std::copy(t.begin(), t.end(), scm.begin() + std::ptrdiff_t(at + width - t.size()));
}
// Does not check the size: the text must fit behind at.
void put(std::vector<std::uint8_t>& scm, std::size_t at, const std::string& text) {
    std::copy(text.begin(), text.end(), scm.begin() + std::ptrdiff_t(at));
}
// Fills on the right, so the number "42" becomes "4200", not "0042".
std::string fixed(const std::string& text, std::size_t width, char fill) {
    std::string t = text.substr(0, width);
    t.resize(width, fill);
    return t;
}
} // namespace

std::vector<std::uint8_t> buildPacket(const std::vector<std::uint8_t>& command,
                                      bool secondaryHeader) {
    // Six bytes of primary header, six more of secondary header if wanted, and the checksum byte.
    // The command must hold at least its two APID bytes.
    std::vector<std::uint8_t> p(secondaryHeader ? 13 : 7, 0);
    p[0] = std::uint8_t(0x10 | (secondaryHeader ? 0x08 : 0) | (command[0] & 0x07));
    p[1] = command[1];
    p[2] = 0xC0; // a standalone packet; the console gives it its count
    p.insert(p.end(), command.begin() + 2, command.end());
    // CCSDS counts the bytes after the primary header less one: a 9-byte packet has length 2.
    std::size_t length = p.size() - 7;
    p[4] = std::uint8_t(length >> 8);
    p[5] = std::uint8_t(length);
    unsigned sum = 0;
    for (std::uint8_t b : p)
        sum += b;
    // Makes all bytes of the packet add up to 0 modulo 256: a sum of 0x1D5 gives 0x2B. It must
    // come last, while its own byte is still 0.
    p[secondaryHeader ? 12 : 6] = std::uint8_t((0x100 - (sum & 0xFF)) & 0xFF);
    return p;
}

std::vector<std::uint8_t> wrapPackets(const std::vector<std::uint8_t>& packets, int count,
                                      const std::string& commandText, const ScmRequest& r) {
    std::vector<std::uint8_t> scm(133, ' ');
    char digits[16];
    // The first 14 bytes are not counted: 9 bytes of packets give 133 + 9 - 14 = 000128.
    std::snprintf(digits, sizeof digits, "%06zu", (133 + packets.size() - 14) % 1000000);
    put(scm, 0, "SCM-");
    put(scm, 4, r.lengthField.empty() ? std::string(digits) : fixed(r.lengthField, 6, ' '));
    put(scm, 10, fixed(r.number, 4, '0'));
    put(scm, 14, "00000VANTOREA");
    std::snprintf(digits, sizeof digits, "%02d", count % 100);
    put(scm, 27, digits);
    put(scm, 29, r.storeName.empty() ? fixed(r.enableTime, 13, '0') : std::string(13, '-'));
    put(scm, 42, std::string(13, '-') + std::string(5, '-') + "00000000");
    putRight(scm, 68, 32, r.storeName.empty() ? std::string("PARTNERSIM") : r.storeName);
    putRight(scm, 100, 32, commandText);
    scm[132] = 0x0C;
    scm.insert(scm.end(), packets.begin(), packets.end());
    return scm;
}

std::optional<std::vector<std::uint8_t>> buildScm(const CommandDatabase& db, const ScmRequest& r,
                                                  std::string& error) {
    std::vector<std::uint8_t> packets;
    std::string text;
    int index = 0;
    for (const std::string& command : r.commands) {
        auto bytes = commandBytes(db, command, error);
        if (!bytes) return std::nullopt;
        ++index;
        // The 2 is for the APID bytes. Padding before buildPacket keeps length and checksum right;
        // longer data is not cut.
        if (index == 1 && bytes->size() < r.padDataTo + 2) bytes->resize(r.padDataTo + 2, 0);
        std::vector<std::uint8_t> p = buildPacket(*bytes, r.secondaryHeader);
        if (index == r.badChecksumPacket) ++p[r.secondaryHeader ? 12 : 6];
        // Only the primary header is exchanged, after the checksum is set; swapping bytes leaves
        // their sum as it was.
        if (r.exchangeHeader)
            for (std::size_t i = 0; i < 6; i += 2)
                std::swap(p[i], p[i + 1]);
        packets.insert(packets.end(), p.begin(), p.end());
        if (!text.empty()) text += ",";
        // There is a first token, since commandBytes has found an APID in this text.
        text += tokens(command).front();
    }
    return wrapPackets(packets, int(r.commands.size()), text, r);
}

} // namespace orv::partnersim
