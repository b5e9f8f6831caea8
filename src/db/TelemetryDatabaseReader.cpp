/*
 * Reads the telemetry database in one forward pass, then jumps to a fixed byte for the sequence
 * names. Each section search continues where the reader stands, so the order of the calls matters.
 * A missing section adds a notice and requests the end of the program, but reading goes on, so one
 * load can report several problems.
 */
#include "db/TelemetryDatabaseReader.h"

#include "db/CoefficientLines.h"
#include "db/LineReader.h"
#include "db/TextSearch.h"

namespace orv {

namespace {
constexpr const char* kTitle = "VANTOR Database";

template <std::size_t N>
void readCoefficients(LineReader& r, std::array<double, N>& out,
                      double (*pattern)(std::string_view), std::size_t count = N) {
    std::string_view line;
    // When the lines run out, the remaining elements keep the values they had.
    for (std::size_t k = 0; k < count; ++k)
        if (r.next(line)) out[k] = pattern(line);
}

std::string_view trimLeadingBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}
} // namespace

TelemetryDatabaseContent readTelemetryDatabase(std::string_view content) {
    TelemetryDatabaseContent out;
    LineReader r(content);
    std::string_view line;
    while (r.next(line)) {
        if (containsNoCase(line, "Temperature conversions")) break;
        out.rows.emplace_back(line);
    }

    auto fail = [&](const char* text) {
        out.notices.push_back({kTitle, text});
        out.quitRequested = true;
    };
    ConversionParameters& p = out.parameters;
    if (findSection(r, "YSI", 149))
        readCoefficients(r, p.ysi, coefficientPatternA);
    else
        fail("There was a problem reading YSI parameters!");
    if (findSection(r, "RTD", 99)) {
        readCoefficients(r, p.rtd, coefficientPatternA);
        r.next(line); // a fourth line belongs to the section and is not used
    } else {
        fail("There was a problem reading RTD parameters!");
    }
    if (findSection(r, "MAG", 99))
        readCoefficients(r, p.mag, coefficientPatternA);
    else
        fail("There was a problem reading MAG parameters!");
    if (findSection(r, "STEUa", 99))
        readCoefficients(r, p.steu, coefficientPatternB);
    else
        fail("There was a problem reading ISTEUCur conversions!");

    // The jump is absolute, so it does not depend on which sections were found. In content shorter
    // than this, the reader stands at the end and the search below fails.
    r.seek(kSequenceNamesByte);
    bool found = false;
    for (int n = 0; n < kSequenceNamesWindow && r.next(line); ++n) {
        if (line.find("IDPUPwrWarn") != std::string_view::npos) {
            found = true;
            break;
        }
    }
    if (!found) {
        fail("There was a problem reading ICmdSeqMask Bit defintions!");
        return out;
    }
    out.sequenceNamesFound = true;
    // The first name shares its line with the text searched for and is in column 3; the following
    // lines have theirs in column 2.
    out.sequenceNames[0] = std::string(trimLeadingBlanks(tabColumn(line, 3)));
    for (std::size_t k = 1; k < out.sequenceNames.size() && r.next(line); ++k)
        out.sequenceNames[k] = std::string(trimLeadingBlanks(tabColumn(line, 2)));
    return out;
}

} // namespace orv
