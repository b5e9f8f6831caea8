/*
 * Turns the command records built between startsequence and endsequence into load commands in a
 * script under cmd/. startsequence opens the file and prepares m_loadLine as load command, page
 * and offset; record appends the bytes of one record, writes the line and cuts it back to its head
 * for the next one; endsequence adds a closing line and closes the file. The line and
 * m_byteCounter, the offset within the page, carry over from record to record, so records must
 * arrive in the order they are to lie in memory.
 */
#include "script/SequenceRecorder.h"

#include "app/Services.h"
#include "cmd/CommandEncoder.h"
#include "cmd/Commanding.h"
#include "script/ScriptFiles.h"
#include "script/ScriptRunner.h"
#include "script/SwitchLamp.h"
#include "ui/panels/Cmdbox.h"

#include <cstdlib>

namespace orv {

namespace {

// A configuration value in C notation: decimal, 0x hexadecimal or leading-zero octal.
unsigned long cNumber(const std::string& text, int base) {
    // With base 0 the prefix decides: "0x10" gives 16, "010" gives 8 and "10" gives 10. Text
    // without a number gives 0.
    return std::strtoul(text.c_str(), nullptr, base);
}

std::string hex(const char* format, unsigned long value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The load command and the base address of the destination.
struct Destination {
    const char* word;
    const char* command;
    int bank; // 0-3 EEPROM banks, 4 RAM
};
constexpr Destination kDestinations[] = {
    {"eeprom0", "/IDPUEEPROMLoad ", 0}, {"eeprom1", "/IDPUEEPROMLoad ", 1},
    {"eeprom2", "/IDPUEEPROMLoad ", 2}, {"eeprom3", "/IDPUEEPROMLoad ", 3},
    {"ram", "/IDPUMemoryLoad ", 4},
};

// The words of a startsequence line after the keyword: destination, number, file name.
struct Words {
    char destination[64] = {}, number[64] = {}, name[512] = {};
    int count = 0;
    const Destination* chosen = nullptr;
};

Words readWords(std::string_view raw) {
    Words w;
    // The keyword is sought in a lower-cased copy but the words are cut from the raw line, so the
    // file name keeps its letter case.
    std::string lowered = lowerCase(raw);
    auto at = lowered.find("startsequence");
    std::string rest(raw.substr(at == std::string::npos ? raw.size() : at + 13));
    // The widths leave room for the terminating zero of each array. An empty rest gives a negative
    // count, which the tests below treat as no words.
    w.count = std::sscanf(rest.c_str(), " %63s %63s %511s", w.destination, w.number, w.name);
    for (const Destination& d : kDestinations)
        if (w.count >= 1 && lowerCase(w.destination) == d.word) w.chosen = &d;
    return w;
}

} // namespace

bool SequenceRecorder::readsDestination(std::string_view raw) {
    Words w = readWords(raw);
    return w.count >= 3 && w.chosen;
}

SequenceRecorder::SequenceRecorder(Services& services, CommandEncoder& encoder,
                                   Commanding& commanding, const ScriptRunner& runner)
    : m_services(services), m_encoder(encoder), m_commanding(commanding), m_runner(runner) {
    m_loadLine.reserve(kLoadLineChars);
}

SequenceRecorder::~SequenceRecorder() {
    if (m_file) std::fclose(m_file);
}

void SequenceRecorder::lamp(bool on) {
    showSwitchLamp(m_services, ui::CMDPANEL::SEQ_LAMP, on, colors::Yellow);
}

bool SequenceRecorder::startsequence(std::string_view raw) {
    Words w = readWords(raw);
    const Destination* chosen = w.chosen;
    const char* destination = w.destination;
    const char* number = w.number;
    const char* name = w.name;
    if (w.count < 3 || !chosen) {
        m_services.LogEvent(std::string(raw) +
                                ": THE DESTINATION MUST BE EEPROM0, EEPROM1, EEPROM2, EEPROM3 OR "
                                "RAM, FOLLOWED BY THE SEQUENCE NUMBER AND THE FILE NAME; "
                                "SEQUENCE RECORDING IS OFF",
                            colors::Red);
        return false;
    }
    std::string file = std::string("cmd/") + name;
    if (file.find('.') == std::string::npos) file += ".cmd";
    if (m_file) std::fclose(m_file);
    m_file = std::fopen(m_services.path(file).c_str(), "w");
    if (!m_file) {
        m_services.LogEvent("CAN'T CREATE " + file + ": SEQUENCE RECORDING IS OFF", colors::Red);
        return false;
    }

    const Configuration& config = m_services.config();
    const std::string& baseText =
        chosen->bank < 4 ? config.eepromBase[std::size_t(chosen->bank)] : config.ramBase;
    unsigned long base = cNumber(baseText, 0);
    // The sequence number picks a slot of 128 bytes in the sequence area. With an area base of
    // "4000" (hexadecimal, 16384) sequence 2 starts at 16384 + 256 = 16640, which is page base +
    // 1, offset 256 (0x100).
    m_byteCounter = unsigned(cNumber(config.sequenceAreaBase, 16) +
                             std::strtoul(number, nullptr, 10) * kSlotBytes);
    m_loadLine = chosen->command;
    m_loadLine += hex("0x%lX", base + m_byteCounter / kPage);
    // The page must be taken before this reduction, which leaves only the offset.
    m_byteCounter %= kPage;
    m_loadLine += hex(" 0x%lX", m_byteCounter);

    m_encoder.scriptFlags().sequenceRecording = true;
    m_services.eventLog().logDirect("RECORD COMMAND SEQUENCE ON!", colors::Yellow,
                                    "RECORD COMMAND SEQUENCE ON!\r\n");
    lamp(true);

    LocalTime now = m_services.clock().now();
    std::string first = "REM " + file + " generated " + dateString(now) + " " + timeString(now);
    if (m_runner.scriptRunning()) first += " from " + m_runner.currentScriptFile();
    std::fprintf(m_file, "%s\n", first.c_str());
    std::fprintf(m_file, "REM Destination is %s sequence %s\n", destination, number);
    // Flushed here and after each record, so the lines written so far survive if the program ends
    // before endsequence.
    std::fflush(m_file);
    return true;
}

void SequenceRecorder::appendByte(unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, " 0x%.2X", value & 0xFFu);
    // A byte takes five characters. The longest record, 255 data bytes with two leading bytes and
    // one of padding, needs 1290 besides the head and so fits.
    if (m_loadLine.size() + 5 < kLoadLineChars) m_loadLine += buffer;
}

void SequenceRecorder::record(const std::uint8_t* p, std::size_t size, std::string_view line) {
    // The count is read from p[5] and the data start at p[7], so a shorter packet has nothing to
    // record.
    if (!m_file || size < 7) return;
    std::fprintf(m_file, "REM %.*s\n", int(line.size()), line.data());
    const unsigned n = p[5];
    appendByte((p[0] & 1u) * 128 + p[1]);
    appendByte(n);
    m_byteCounter += 2;
    // Stops at the end of the packet too, so a count larger than the data present reads nothing
    // beyond it.
    for (unsigned i = 0; i < n && 7 + i < size; ++i) {
        appendByte(p[7 + i]);
        ++m_byteCounter;
    }
    // Padding keeps each record at an even length: three data bytes take 2 + 3 + 1 = 6.
    if (n % 2 != 0) {
        appendByte(0xFF);
        ++m_byteCounter;
    }
    std::fprintf(m_file, "%s\n", m_loadLine.c_str());
    std::fflush(m_file);
    // Twenty characters are the load command with its blank (16) and a page of two hex digits such
    // as 0x84; the offset of the next record follows.
    m_loadLine.resize(std::min(m_loadLine.size(), kLoadHeadChars));
    m_loadLine += hex(" 0x%.3lX", m_byteCounter);
    m_commanding.clearPacketCount();
}

bool SequenceRecorder::endsequence() {
    m_encoder.scriptFlags().sequenceRecording = false;
    m_services.eventLog().logDirect("RECORD COMMAND SEQUENCE OFF", colors::Yellow,
                                    "RECORD COMMAND SEQUENCE OFF\r\n");
    lamp(false);
    if (m_file) {
        // The line already holds the offset behind the last record, so the two zero bytes land
        // right after it.
        m_loadLine += " 0x00 0x00";
        std::fprintf(m_file, "%s\n", m_loadLine.c_str());
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_byteCounter = 0;
    m_loadLine.clear();
    return true;
}

} // namespace orv
