/*
 * Exercises the database load and the directory check on copies of the sample mission's database
 * folder, intact and damaged. The fixture gives each of its tests a fresh copy under a temporary
 * root; the test renames, removes or rewrites files there, loads or checks the folder, and
 * compares the outcome with the dialogs and hook calls recorded meanwhile. Tests that go through a
 * table of cases copy the sample again before each case, so the damage of one case never reaches
 * the next.
 */
#include "db/Databases.h"
#include "db/DbCheck.h"
#include "rt/Dialogs.h"
#include "rt/EventGate.h"
#include "rt/ModalDialogs.h"
#include "tlm/DeclaredPoints.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orv {
namespace {

namespace fs = std::filesystem;

// Records every dialog; file selections are answered from a queue (cancelled when empty).
class RecordingDialogs : public Dialogs {
  public:
    std::vector<std::string> shown;
    std::vector<std::string> answers;
    void message(std::string_view title, std::string_view text) override {
        shown.push_back("message " + std::string(title) + ": " + std::string(text));
    }
    bool confirm(std::string_view, std::string_view) override { return false; }
    std::string prompt(std::string_view, std::string_view, int) override { return {}; }
    FileSelection selectFile(std::string_view dir, std::string_view, std::string_view title, bool,
                             std::string_view name) override {
        // The request is recorded before the queue is consulted, so a selection that ends up
        // cancelled still shows in the list. Answers are used up from the front, one per call.
        shown.push_back("file " + std::string(title) + " in '" + std::string(dir) + "' for '" +
                        std::string(name) + "'");
        if (answers.empty()) return {};
        FileSelection s{FileSelection::Selected, answers.front()};
        answers.erase(answers.begin());
        return s;
    }
    bool printPanel(int, std::string_view) override { return false; }
};

const fs::path kSample = fs::path(ORVALET_MISSION_DIR) / "database";

class StartupLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests running side by side in separate folders. A
        // folder of the same name left by an earlier run is removed first, because stray files in
        // it would mix with the copy.
        root = fs::temp_directory_path() /
               ("orvalet-db-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        fs::copy(kSample, root / "database", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(root); }

    // Loads the copy into db with the recording dialogs. The counters, the recorded dialogs and db
    // itself are not reset here, so a test that calls this more than once sees the counts of all
    // its calls added up.
    StartupOutcome run() {
        EventGate gate;
        ModalDialogs modal(dialogs, gate);
        Databases::LoadHooks hooks{[this] { ++lamps; }, [this](std::string_view) { ++listing; }};
        return db.load(root, modal, hooks);
    }
    void rewrite(const char* name, const std::string& content) {
        // Opening the stream truncates the file, so the content replaces everything. Binary mode
        // keeps line ends and random bytes as given, and the temporary stream closes at the end of
        // the statement, so the data is written before a load reads it.
        std::ofstream(root / "database" / name, std::ios::binary) << content;
    }

    fs::path root;
    RecordingDialogs dialogs;
    Databases db;
    int lamps = 0;
    int listing = 0;
};

TEST_F(StartupLoad, sample_mission_loads_without_a_dialog) {
    const StartupOutcome out = run();
    EXPECT_TRUE(out.proceed);
    EXPECT_FALSE(out.quitRequested);
    // The streamed front() is evaluated only when the expectation fails, that is, when the list
    // has an entry, so it is not called on an empty vector.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front();
    // Ten files are loaded but only six lamps are counted: the table of missing files below shows
    // the count rising through the first six and then staying at 6.
    EXPECT_EQ(lamps, 6);
    EXPECT_EQ(listing, db.ListingCount());
    EXPECT_TRUE(db.sequenceNamesLoaded());
    EXPECT_EQ(db.SequenceNames()[0], "IDPUPwrWarn");
    EXPECT_EQ(db.spacecraftLabels()[41].empty(), false);
    EXPECT_GE(db.commands().codeTable().size(), 10u);
}

TEST_F(StartupLoad, names_are_found_ignoring_letter_case) {
    // Where the file system tells letter case apart, an exact open of the old name now fails, so
    // this load passes only if names are compared without regard to case.
    fs::rename(root / "database" / "basin.txt", root / "database" / "BASIN.TXT");
    EXPECT_TRUE(run().proceed);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(StartupLoad, each_missing_file_offers_the_dialog_then_ends_with_its_message) {
    // Holds what is expected when one file is missing. lampsBefore is the lamp count at which the
    // load stops: without the telemetry file it is 1, from the command file read before it.
    struct Case {
        const char* file;
        const char* dialogDir; // nullptr: no file dialog
        const char* message;
        int lampsBefore;
    };
    // Only the command file's dialog is expected to start in "database"; the others get an empty
    // directory. The labels file has no dialog and goes straight to the message.
    const Case cases[] = {
        {dbfiles::Command, "database", "Can't find command database file!", 0},
        {dbfiles::Telemetry, "", "Can't find telemetry database file!", 1},
        {dbfiles::Error, "", "Can't find error database file!", 2},
        {dbfiles::Apid, "", "Can't find APID database file!", 3},
        {dbfiles::Sequence, "", "Can't find command sequence database file!", 4},
        {dbfiles::TableDefs, "", "Can't find table definitions database file!", 5},
        {dbfiles::Sep, "", "Can't find sep housekeeping database file!", 6},
        {dbfiles::Queldar, "", "Can't find queldar housekeeping database file!", 6},
        {dbfiles::Spacecraft, "", "Can't find spacecraft database file!", 6},
        {dbfiles::Labels, nullptr, "Can't find BASIN.TXT!", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(root / "database");
        fs::copy(kSample, root / "database", fs::copy_options::recursive);
        fs::remove(root / "database" / c.file);
        dialogs.shown.clear();
        lamps = 0;
        // Run from inside the mission directory, as the console does.
        const fs::path here = fs::current_path();
        fs::current_path(root);
        EventGate gate;
        ModalDialogs modal(dialogs, gate);
        Databases fresh;
        // The root is given as ".", so the absolute path expected in the message must come from
        // the working directory. The second hook is left empty, which load has to accept.
        const StartupOutcome out = fresh.load(".", modal, {[this] { ++lamps; }, {}});
        // This has to be built while the working directory is still the mission root; after the
        // next statement current_path() gives the old directory and the expected text would be
        // wrong.
        const std::string lookedFor = (fs::current_path() / "database" / c.file).string();
        fs::current_path(here);
        EXPECT_FALSE(out.proceed);
        EXPECT_EQ(out.exitStatus, StartupOutcome::kMissingFileStatus);
        // This guards the constant itself: were it 0, the line above would still pass while the
        // exit status would read as success.
        EXPECT_NE(out.exitStatus, 0);
        std::vector<std::string> expected;
        // The dialog offers the very file the console looked for.
        if (c.dialogDir)
            expected.push_back("file File Name in '" + std::string(c.dialogDir) + "' for '" +
                               std::string(c.file) + "'");
        expected.push_back("message ERROR!: " + std::string(c.message) + "\n\nLooked for " +
                           lookedFor);
        // Comparing the whole list checks the order, dialog before message, and also rules out any
        // further dialog.
        EXPECT_EQ(dialogs.shown, expected);
        EXPECT_EQ(lamps, c.lampsBefore);
    }
}

TEST_F(StartupLoad, a_file_chosen_in_the_dialog_is_read_instead) {
    // The file is moved out of the database folder, so the load has to ask for it and gets the new
    // path from the queue.
    fs::rename(root / "database" / dbfiles::Error, root / "errors-elsewhere.txt");
    dialogs.answers.push_back((root / "errors-elsewhere.txt").string());
    EXPECT_TRUE(run().proceed);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    // A text for code 1 shows that the chosen file was really read, not merely accepted.
    EXPECT_NE(db.ErrorTextForCode(1), nullptr);
}

TEST_F(StartupLoad, readers_that_would_never_finish_end_with_a_message) {
    // The file exists and can be opened, but a reader that searches for its heading would find
    // none before the end of the text.
    rewrite(dbfiles::Sequence, "no heading line here\n");
    const StartupOutcome out = run();
    EXPECT_FALSE(out.proceed);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0],
              "message ERROR!: Can't read VANTOR_seq.txt: no line containing \"Description\"!");
}

TEST_F(StartupLoad, a_missing_parameter_section_is_reported_and_asks_to_quit) {
    // A gap inside a file is treated more mildly than a missing file: loading proceeds, and the
    // wish to quit is carried in a separate flag, so both flags need looking at.
    rewrite(dbfiles::Sep, "SEP_X\t1\nTotal Bytes\n");
    const StartupOutcome out = run();
    EXPECT_TRUE(out.proceed);
    EXPECT_TRUE(out.quitRequested);
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[0],
              "message SEP Database: There was a problem reading LET temperature parameters!");
}

TEST(DbCheck, the_sample_mission_is_clean) {
    const auto problems = checkDatabaseDirectory(kSample, declaredPagePoints());
    for (const auto& p : problems)
        ADD_FAILURE() << p;
    // Nothing has been loaded into this object, so each of the three names is followed by a space
    // and nothing else.
    Databases db;
    EXPECT_EQ(RevisionDateText(db), "VANTOR_CTM \nQUELDAR_DHK \nSEP ");
}

class BrokenCopy : public StartupLoad {
  protected:
    // Returns the whole file byte for byte. A file that cannot be opened gives an empty string,
    // which replaceOnce then reports as text not found.
    std::string read(const char* name) {
        std::ifstream in(root / "database" / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void replaceOnce(std::string& s, const std::string& from, const std::string& to) {
        const auto p = s.find(from);
        // A failed assertion returns only from this helper and leaves s unchanged; the calling
        // test is marked as failed but runs on with the intact text.
        ASSERT_NE(p, std::string::npos) << from;
        s.replace(p, from.size(), to);
    }
    std::vector<std::string> check() {
        return checkDatabaseDirectory(root / "database", declaredPagePoints());
    }
};

// A substring is enough, so the tests quote only the telling part of a message, and other problems
// may be reported beside it.
bool mentions(const std::vector<std::string>& problems, const std::string& text) {
    for (const auto& p : problems)
        if (p.find(text) != std::string::npos) return true;
    return false;
}

TEST_F(BrokenCopy, names_each_kind_of_problem) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* reported;
    };
    // Each row makes one substitution at the first match. The space after MAGCal keeps a longer
    // name with that beginning from matching. For PDHK2_B07 a 1 is put in front of the existing
    // byte number, so the expected text stops at "(byte 1".
    const Case cases[] = {
        {dbfiles::Command, "MAGCal ", "MAGRange ", "repeats the name MAGRange"},
        {dbfiles::Command, "MAGCal                IDPUMag 6 ;1", "MAGCal IDPUMag 6",
         "(MAGCal) has no \";\""},
        {dbfiles::Command, "IDPUDumpBurstTable    IDPUTableDump", "IDPUDumpBurstTableIDPUTableDump",
         "(IDPUDumpBurstTableIDPUTableDump) runs the name IDPUDumpBurstTable into IDPUTableDump"},
        {dbfiles::Command, "IDPUMemory            0x202", "IDPUMemory0x202",
         "runs the name IDPUMemory into 0x202"},
        {dbfiles::Command, "IDPUPwrWarnSeq        IDPUSeqStart 0",
         "IDPUPwrWarnSeq        NoSuchRow 0", "names NoSuchRow"},
        {dbfiles::Command, "SWEAMCPNominal        SWEAMCPSet", "SWEAMCPNominal        SWEAMCPTop",
         "names SWEAMCPTop"},
        {dbfiles::Telemetry, "IHardwareVersion\tUB\t21", "IHardwareVersion\tUB\t20",
         "IHardwareVersion (byte 20) overlaps"},
        {dbfiles::Telemetry, "IErrorCount\tUB\t29", "IErrorCount\tUB\t300",
         "IErrorCount lies outside"},
        {dbfiles::Telemetry, "ISoftwareVersion\t", "ISoftwareVer\t",
         "no row holds ISoftwareVersion"},
        {dbfiles::Telemetry, "Instrument interface enable flags", "ISampleTime flags",
         "looking up ISampleTime lands on row"},
        {dbfiles::Sep, "SEP_LBTemp\t", "SEP_LBTemp_Old\t", "looking up SEP_LBTemp lands"},
        {dbfiles::Queldar, "PMEM_ERR_CNT\t", "PMEM_ERRCNT\t", "no point row holds PMEM_ERR_CNT"},
        {dbfiles::Queldar, "PDHK2_B07\tUB\t", "PDHK2_B07\tUB\t1", "PDHK2_B07 (byte 1"},
        {dbfiles::Spacecraft, "VNT_TMP_RAD_00D", "VNT_TMP_RAD_0DD", "no row for label VNT_TMP_RAD"},
        {dbfiles::Sequence, "Slot\tName\tDescription", "Slot\tName", "no line containing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        fs::remove_all(root / "database");
        fs::copy(kSample, root / "database", fs::copy_options::recursive);
        std::string s = read(c.file);
        replaceOnce(s, c.from, c.to);
        rewrite(c.file, s);
        const auto problems = check();
        EXPECT_TRUE(mentions(problems, c.reported)) << ::testing::PrintToString(problems);
    }
}

TEST_F(BrokenCopy, status_blocks_and_limits) {
    // Both edits go into one file before a single check, so the check has to carry on after the
    // first problem it finds.
    std::string s = read(dbfiles::Telemetry);
    // Limits out of order: a yellow-high above the red-high.
    replaceOnce(s, "\tC\t-45\t-35\t45\t55\t", "\tC\t-45\t-35\t65\t55\t");
    // The IAutoLUT block loses its name.
    replaceOnce(s, "IAutoLUT\tSTATUS", "IAutoXXX\tSTATUS");
    rewrite(dbfiles::Telemetry, s);
    const auto problems = check();
    EXPECT_TRUE(mentions(problems, "IMAGTemp limits out of order"))
        << ::testing::PrintToString(problems);
    EXPECT_TRUE(mentions(problems, "no status block IAutoLUT"));
}

// The three ways a copy is damaged: emptied, overwritten with random bytes of its own length,
// and cut short in the middle of a line.
enum class Damage { Empty, Random, CutShort };

std::string damaged(const std::string& intact, Damage how) {
    switch (how) {
    case Damage::Empty:
        return {};
    case Damage::Random: {
        std::string bytes(intact.size(), '\0');
        // The start value must not be zero: zero stays zero through all three shift steps, and the
        // file would be filled with zero bytes.
        std::uint32_t x = 2463534242u; // xorshift: the same bytes every run
        for (char& b : bytes) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = char(x & 0xFF);
        }
        return bytes;
    }
    case Damage::CutShort: {
        // Multiplying before dividing matters in integers: 1000 bytes are cut at 600, whereas 6 /
        // 10 taken first would give 0.
        std::size_t cut = intact.size() * 6 / 10;
        // Steps back over every line end in front of the cut: a cut after "ab\n\n" moves back two
        // places and leaves "ab". Testing cut > 0 first prevents reading before the start of the
        // text.
        while (cut > 0 && intact[cut - 1] == '\n')
            --cut; // in the middle of a line, never just after its end
        return intact.substr(0, cut);
    }
    }
    return intact;
}

// The damage test below covers exactly the files listed here, so a new database file has to be
// added to be tested.
const char* const kAllFiles[] = {dbfiles::Command, dbfiles::Telemetry, dbfiles::Error,
                                 dbfiles::Apid,    dbfiles::Sequence,  dbfiles::TableDefs,
                                 dbfiles::Sep,     dbfiles::Queldar,   dbfiles::Spacecraft,
                                 dbfiles::Labels};

TEST_F(BrokenCopy, every_damaged_file_is_named_by_the_check) {
    for (const char* file : kAllFiles)
        for (Damage how : {Damage::Empty, Damage::Random, Damage::CutShort}) {
            SCOPED_TRACE(std::string(file) + " damage " + std::to_string(int(how)));
            fs::remove_all(root / "database");
            fs::copy(kSample, root / "database", fs::copy_options::recursive);
            // read() is an argument, so it has finished before rewrite opens the same file and
            // truncates it.
            rewrite(file, damaged(read(file), how));
            bool named = false;
            // Searching backwards from position 0 can match only at the start, so a problem counts
            // only if it begins with the file's name and a colon, not if it mentions the file
            // further on.
            for (const std::string& p : check())
                named = named || p.rfind(std::string(file) + ": ", 0) == 0;
            EXPECT_TRUE(named) << ::testing::PrintToString(check());
        }
}

TEST_F(StartupLoad, a_file_that_reads_but_yields_nothing_is_warned_of_and_loading_goes_on) {
    // The warnings are compared in full and in order. Random bytes in the command file are
    // expected to bring only the heading warning, while an empty one also brings the warning about
    // rows.
    struct Case {
        const char* file;
        Damage how;
        std::vector<std::string> warnings;
    } cases[] = {
        {dbfiles::Command,
         Damage::Empty,
         {"database/VANTOR_ctm.prn yields no usable row (a name and its expansion up to \";\")",
          "database/VANTOR_ctm.prn lacks its heading: \"VANTOR IDPU COMMAND CODES\" and "
          "\"IDENTIFIER\" in the first 16 lines"}},
        {dbfiles::Command,
         Damage::Random,
         {"database/VANTOR_ctm.prn lacks its heading: \"VANTOR IDPU COMMAND CODES\" and "
          "\"IDENTIFIER\" in the first 16 lines"}},
        {dbfiles::Apid,
         Damage::Empty,
         {"database/VANTOR_apd.txt yields no usable row (an APID in hexadecimal first)",
          "database/VANTOR_apd.txt lacks the range lines (such as \"200-207\") that open the "
          "APID groups"}},
        {dbfiles::Error,
         Damage::Random,
         {"database/VANTOR_err.txt yields no usable row (a decimal code between two tabs)",
          "database/VANTOR_err.txt lacks its \"Total Bytes\" line: the file may be cut short"}},
        {dbfiles::Error,
         Damage::CutShort,
         {"database/VANTOR_err.txt lacks its \"Total Bytes\" line: the file may be cut short"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " damage " + std::to_string(int(c.how)));
        fs::remove_all(root / "database");
        fs::copy(kSample, root / "database", fs::copy_options::recursive);
        std::ifstream in(root / "database" / c.file, std::ios::binary);
        const std::string intact(std::istreambuf_iterator<char>(in), {});
        rewrite(c.file, damaged(intact, c.how));
        const StartupOutcome out = run();
        EXPECT_TRUE(out.proceed);
        EXPECT_EQ(out.warnings, c.warnings);
    }
    fs::remove_all(root / "database");
    fs::copy(kSample, root / "database", fs::copy_options::recursive);
    // The same db has just loaded several damaged folders, so an empty list here also shows that
    // warnings do not carry over into a later load.
    EXPECT_TRUE(run().warnings.empty());
}

} // namespace
} // namespace orv
