// orvalet-decode: telemetry recordings (.tlm) to CSV, decoded by the console itself. See
// docs/recordings.md.

#include "rt/ProgramInfo.h"
#include "tools/decode/CsvTable.h"
#include "tools/decode/DecodeSummary.h"
#include "tools/decode/PageColumns.h"
#include "tools/decode/RecordingDecoder.h"

#include <QtCore/QCoreApplication>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kHelp = R"(usage: orvalet-decode [options] FILE.tlm...

Decodes telemetry recordings with the console's own reception, validation, pages and databases
(a console with no window, fed from the files) and writes CSV: per frame the packet time, the
spacecraft, the APID and the sequence count, and for every point of the APID's page the value as
the page shows it and its limit state (nominal, yellow, red or stale). Recordings are read one
after another, in the time order of their names (letter and YYMMDDHHMM) when they all have one.

  --mission DIR     the mission directory whose cfg/ and database/ decode (default: .)
  --apid N          only APID N; its CSV goes to standard output unless --output names a file
  -o, --output PATH with --apid the CSV file, else the directory for one file per APID,
                    apid-N.csv (default: the current directory)
  --points A,B,...  only these points' columns (names as the pages give them)
  --summary         print per APID the frames, first and last time, gaps and repeats of the
                    sequence count, bad checksums and illegal APIDs, instead of CSV
  --log             print the console's event-log lines on standard error, each with its file
                    and offset
  --list            print the points of every page: APID, point, panel and control
  --help            this text
  --version         the release

Damaged input (bytes without a frame marker, an incomplete last frame, a file that is not a
recording) is reported on standard error with its offset, and the rest is decoded.
Exit status: 0 all decoded, 1 damage found or a file unreadable, 2 wrong use or no mission.
)";

// The defaults stand for an option not given: apid -1 means every APID, an empty points list every
// point, and an empty output standard output or the current directory, depending on --apid.
struct Options {
    std::string mission = ".";
    int apid = -1;
    std::string output;
    std::vector<std::string> points;
    bool summary = false;
    bool log = false;
    bool list = false;
    std::vector<std::string> files;
};

// Returns the exit status for wrong use, so that main can report and leave in one statement.
int wrongUse(const std::string& why) {
    std::fprintf(stderr, "orvalet-decode: %s\n(orvalet-decode --help tells how to use it)\n",
                 why.c_str());
    return 2;
}

// Empty items are dropped: "A,,B," gives A and B, and "," gives an empty list, which the caller
// refuses.
std::vector<std::string> splitList(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) out.push_back(item);
    return out;
}

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts are needed because tolower is undefined for negative values other than
               // EOF, which a plain char may hold.
               return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
           });
}

// The ten digits YYMMDDHHMM of a recording's name ("A1406101727.tlm"), or empty.
std::string timeOfName(const std::string& path) {
    std::string stem = std::filesystem::path(path).stem().string();
    // The spacecraft letter is taken off, so recordings of both spacecraft are ordered by time
    // alone.
    if (!stem.empty() && (stem[0] == 'A' || stem[0] == 'B')) stem.erase(0, 1);
    if (stem.size() != 10 || !std::all_of(stem.begin(), stem.end(), ::isdigit)) return {};
    return stem;
}

void putInTimeOrder(std::vector<std::string>& files) {
    // One name without a time leaves the whole list in the order given on the command line, as
    // there is no right place for that file among the others.
    for (const std::string& f : files)
        if (timeOfName(f).empty()) return;
    // The names have equally many digits, so comparing them as text compares the times. The stable
    // sort keeps files of the same minute in the order they were given.
    std::stable_sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        return timeOfName(a) < timeOfName(b);
    });
}

// Picks a page's points in the order of the page, whatever the order of the names. No names means
// all points, and no page gives an empty list, so that APID's CSV has just the four frame columns.
std::vector<orv::decode::PointColumn> chosen(const orv::decode::PageColumns* page,
                                             const std::vector<std::string>& names) {
    std::vector<orv::decode::PointColumn> out;
    if (!page) return out;
    for (const auto& p : page->points) {
        if (names.empty() || std::any_of(names.begin(), names.end(),
                                         [&](const std::string& n) { return sameName(n, p.name); }))
            out.push_back(p);
    }
    return out;
}

} // namespace

// Checks the options first, then starts the decoder on the mission, checks the point names against
// its pages, and only then opens recordings and outputs. Wrong use or a missing mission thus ends
// with 2 before any CSV file is created.
int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option
        // or a file. A missing argument comes back empty and is refused like an empty one.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) return {};
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (a == "--version") return orv::printVersion("orvalet-decode");
        if (a == "--mission") {
            o.mission = value();
            if (o.mission.empty()) return wrongUse("--mission needs a directory");
        } else if (a == "--apid") {
            const std::string v = value();
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            // An empty text has to be tested for itself, because strtol turns it into 0 with
            // nothing left over. The test of *end refuses "12x". 2047 is the largest number that
            // an APID's eleven bits hold.
            if (v.empty() || *end || n < 0 || n > 2047)
                return wrongUse("--apid needs an APID from 0 to 2047");
            o.apid = int(n);
        } else if (a == "-o" || a == "--output") {
            o.output = value();
            if (o.output.empty()) return wrongUse(a + " needs a path");
        } else if (a == "--points") {
            o.points = splitList(value());
            if (o.points.empty()) return wrongUse("--points needs point names");
        } else if (a == "--summary") {
            o.summary = true;
        } else if (a == "--log") {
            o.log = true;
        } else if (a == "--list") {
            o.list = true;
        } else if (!a.empty() && a[0] == '-') {
            return wrongUse("unknown option " + a);
        } else {
            o.files.push_back(a);
        }
    }
    // --list reads the pages alone and so needs no recording, but the mission is still loaded for
    // it.
    if (o.files.empty() && !o.list) return wrongUse("no recording named");

    // Declared before the decoder and therefore destroyed after it, so the application object
    // exists for the decoder's whole life.
    QCoreApplication app(argc, argv);
    orv::decode::RecordingDecoder decoder;
    std::string error;
    if (!decoder.start(o.mission, error)) {
        std::fprintf(stderr, "orvalet-decode: %s\n", error.c_str());
        return 2;
    }
    // The columns point to panels and controls of the decoder's console, so they are usable only
    // while the decoder lives.
    const std::vector<orv::decode::PageColumns> pages = orv::decode::pageColumns(decoder.console());
    auto pageOf = [&](int apid) -> const orv::decode::PageColumns* {
        for (const auto& p : pages)
            if (p.apid == apid) return &p;
        return nullptr;
    };
    if (o.list) {
        for (const auto& page : pages)
            for (const auto& p : page.points)
                std::printf("%d %.*s %s %s\n", page.apid, int(p.name.size()), p.name.data(),
                            p.panel->name.c_str(), p.control->name.c_str());
        return 0;
    }
    // Each name has to be on some page, or on the page of --apid when that is given. A misspelt
    // point thus ends the run here instead of quietly leaving out a column.
    for (const std::string& n : o.points) {
        const bool known = std::any_of(pages.begin(), pages.end(), [&](const auto& page) {
            return (o.apid < 0 || page.apid == o.apid) && !chosen(&page, {n}).empty();
        });
        if (!known) return wrongUse("no page shows a point " + n + " (--list names them)");
    }

    // One table per APID, opened at its first frame.
    struct Output {
        std::FILE* file = nullptr;
        std::unique_ptr<orv::decode::CsvTable> table;
    };
    std::map<int, Output> outputs;
    bool failed = false;
    // Opens an APID's CSV at its first frame, so APIDs that do not occur leave no empty file. When
    // the file cannot be opened the entry stays without a table, and the APID's next frame tries
    // again.
    auto tableFor = [&](int apid) -> orv::decode::CsvTable* {
        Output& out = outputs[apid];
        if (out.table) return out.table.get();
        if (o.apid >= 0) {
            // The frame sink lets only the chosen APID through, so this single path is never
            // opened for two tables. Binary mode keeps the line ends the same on every platform.
            out.file = o.output.empty() ? stdout : std::fopen(o.output.c_str(), "wb");
        } else {
            std::filesystem::path dir = o.output.empty() ? "." : o.output;
            std::error_code ec;
            // The form with an error code does not throw; a directory that could not be made shows
            // up when fopen fails.
            std::filesystem::create_directories(dir, ec);
            const std::string name = (dir / ("apid-" + std::to_string(apid) + ".csv")).string();
            out.file = std::fopen(name.c_str(), "wb");
        }
        if (!out.file) return nullptr;
        out.table =
            std::make_unique<orv::decode::CsvTable>(out.file, chosen(pageOf(apid), o.points));
        return out.table.get();
    };

    orv::decode::DecodeSummary summary;
    // The recording being decoded. The sinks capture it by reference, so setting it before each
    // file is enough for their messages to name the right one.
    std::string current;
    orv::decode::RecordingDecoder::Sinks sinks;
    sinks.frame = [&](const orv::decode::DecodedFrame& f) {
        if (o.apid >= 0 && f.apid != o.apid) return;
        // With --summary the frame is only counted, and since tableFor is not reached no CSV file
        // is created.
        if (o.summary) {
            summary.add(f);
            return;
        }
        // std::exchange sets failed and returns what it was, so the message appears once for the
        // whole run, not for each frame, and the exit status still becomes 1.
        if (orv::decode::CsvTable* t = tableFor(f.apid))
            t->writeRow(f);
        else if (!std::exchange(failed, true))
            std::fprintf(stderr, "orvalet-decode: cannot write the CSV of APID %d\n", f.apid);
    };
    bool damaged = false;
    sinks.damage = [&](const orv::decode::Damage& d) {
        damaged = true;
        std::fprintf(stderr, "orvalet-decode: %s: offset %llu: %s\n", current.c_str(),
                     (unsigned long long)d.offset, d.what.c_str());
    };
    // Without --log the sink stays unset and the console's lines are not printed.
    if (o.log)
        sinks.log = [&](std::uint64_t offset, std::string_view line) {
            std::fprintf(stderr, "%s: offset %llu: %.*s\n", current.c_str(),
                         (unsigned long long)offset, int(line.size()), line.data());
        };

    putInTimeOrder(o.files);
    for (const std::string& f : o.files) {
        current = f;
        // A file that cannot be decoded counts as damage, and the loop goes on, so one bad name
        // does not cost the others their CSV.
        if (!decoder.decodeFile(f, sinks, error)) {
            std::fprintf(stderr, "orvalet-decode: %s\n", error.c_str());
            damaged = true;
        }
    }
    if (o.summary) summary.print(stdout);
    for (auto& [apid, out] : outputs) {
        // Full disks often show only when buffered text is written out, so each table is flushed
        // and checked before its file is closed.
        if (out.table && !out.table->flush()) {
            std::fprintf(stderr, "orvalet-decode: writing the CSV of APID %d failed\n", apid);
            failed = true;
        }
        // The table goes before the file is closed, because its destructor flushes the stream.
        // Standard output is left open here, as it was not opened here.
        out.table.reset();
        if (out.file && out.file != stdout) std::fclose(out.file);
    }
    std::fflush(stdout);
    // Damaged input and unwritten CSV both give 1; the 2 for wrong use or no mission has been
    // returned earlier.
    return failed || damaged ? 1 : 0;
}
