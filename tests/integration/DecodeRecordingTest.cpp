// orvalet-decode against the console an operator watched: the real simulator serves frames to
// the real headless console, which records them; the decoder's CSV of that recording must show,
// point for point, the value and limit colour the console's pages showed after the last frame.

#include "HeadlessRun.h"
#include "SimulatorProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <sys/wait.h>

namespace orv::test {
namespace {

// Runs a program with a shell command line; its standard output, and its exit status.
std::pair<int, std::string> run(const std::string& command, const std::filesystem::path& out) {
    const int raw = std::system((command + " >'" + out.string() + "'").c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out)};
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// The fields of a CSV line, quotes undone.
std::vector<std::string> csvFields(const std::string& line) {
    std::vector<std::string> out(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
            out.back() += '"', ++i;
        else if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

struct Shown {
    std::string value; // as SHOW prints it: a number, or a text in quotes
    std::string background;
};

// "SHOW PANEL CONTROL <value> fg=RRGGBB bg=RRGGBB ..." by "PANEL CONTROL".
std::map<std::string, Shown> shownFields(const HeadlessResult& r) {
    std::map<std::string, Shown> out;
    for (const std::string& l : r.starting("SHOW ")) {
        const auto fg = l.rfind(" fg=");
        const auto bg = l.find(" bg=", fg);
        const auto control = l.find(' ', l.find(' ', 5) + 1);
        if (fg == std::string::npos || bg == std::string::npos || control >= fg) continue;
        out[l.substr(5, control - 5)] = {l.substr(control + 1, fg - control - 1),
                                         l.substr(bg + 4, 6)};
    }
    return out;
}

std::string unquoted(const std::string& shown) {
    if (shown.size() < 2 || shown.front() != '"') return shown;
    std::string t;
    for (std::size_t i = 1; i + 1 < shown.size(); ++i) {
        if (shown[i] == '\\' && i + 2 < shown.size()) ++i;
        t += shown[i];
    }
    return t;
}

TEST(DecodeRecording, the_csv_shows_every_point_as_the_console_showed_it_after_the_last_frame) {
    // No grace period, so both consoles check limits from the first frame on.
    SimulatorProcess sim({"--rate", "200", "--frames", "60", "--random-start", "11"});
    const auto dir = sim.mission("decode", {{15, "Start-up grace count = 0"}});
    const auto base = dir.parent_path();
    const std::string decode =
        std::string("'") + ORVALET_DECODE + "' --mission '" + dir.string() + "'";

    // Which field shows each point, as the decoder finds them.
    const auto [listed, list] = run(decode + " --list", base / "list.txt");
    ASSERT_EQ(listed, 0);
    struct Point {
        std::string name, field;
    };
    std::vector<Point> points;
    std::string shows;
    for (const std::string& l : linesOf(list)) {
        std::istringstream in(l);
        std::string apid, name, panel, control;
        in >> apid >> name >> panel >> control;
        if (apid != "512") continue;
        points.push_back({name, panel + " " + control});
        shows += ":show " + panel + " " + control + "\n";
    }
    ASSERT_GT(points.size(), 100u);

    // The frame view shows bytes 4 and 5 of each frame, the simulator's frame number: 60 is 3C.
    auto r = runHeadless(dir, ":switch rec on\n:click STATUS START_STOP\n"
                              ":set STATUS RAW_LENGTH 2\n:set STATUS RAW_OFFSET 4\n"
                              ":switch tlm on\n:wait-show STATUS RAW_VIEW[0] \"  4: 00 3C \"\n" +
                                  shows + ":quit\n");
    ASSERT_EQ(r.exitStatus, 0) << r.errors;
    const auto shown = shownFields(r);
    std::string recording;
    for (const auto& e : std::filesystem::directory_iterator(dir / "log"))
        if (e.path().extension() == ".tlm") recording = e.path().string();
    ASSERT_EQ(std::filesystem::file_size(recording), 60u * 298);

    const auto [status, csv] =
        run(decode + " --apid 512 '" + recording + "'", base / "apid-512.csv");
    ASSERT_EQ(status, 0);
    const auto rows = linesOf(csv);
    ASSERT_EQ(rows.size(), 1u + 30u); // the header, then every other frame
    const auto header = csvFields(rows.front());
    const auto last = csvFields(rows.back());
    ASSERT_EQ(header.size(), 4 + 2 * points.size());
    ASSERT_EQ(last.size(), header.size());

    const std::map<std::string, std::string> background = {
        {"nominal", "FFFFFF"}, {"yellow", "FFFF00"}, {"red", "FF0000"}, {"stale", "0080FF"}};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        SCOPED_TRACE(p.name + " on " + p.field);
        ASSERT_EQ(header[4 + 2 * i], p.name);
        ASSERT_EQ(shown.count(p.field), 1u);
        const Shown& s = shown.at(p.field);
        const std::string& value = last[4 + 2 * i];
        if (s.value.front() == '"') {
            EXPECT_EQ(value, unquoted(s.value));
        } else {
            // The CSV has the field's decimals, SHOW the whole number.
            const auto point = value.find('.');
            const int decimals = point == std::string::npos ? 0 : int(value.size() - point - 1);
            EXPECT_NEAR(std::stod(value), std::stod(s.value), 0.5 * std::pow(10, -decimals) + 1e-9)
                << value << " against " << s.value;
        }
        ASSERT_EQ(background.count(last[5 + 2 * i]), 1u) << last[5 + 2 * i];
        EXPECT_EQ(background.at(last[5 + 2 * i]), s.background);
    }

    // Chosen points keep the page's order, whatever the letter case they were named in; a
    // point no page shows is refused.
    const auto [chosenStatus, chosen] =
        run(decode + " --apid 512 --points istEU12v,UTCs '" + recording + "'", base / "chosen.csv");
    ASSERT_EQ(chosenStatus, 0);
    EXPECT_EQ(linesOf(chosen).front(),
              "time,spacecraft,apid,sequence,UTCs,UTCs limit,ISTEU12V,ISTEU12V limit");
    EXPECT_EQ(
        run(decode + " --points NOSUCHPOINT '" + recording + "' 2>/dev/null", base / "refused.txt")
            .first,
        2);
}

} // namespace
} // namespace orv::test
