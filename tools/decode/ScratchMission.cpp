/*
 * Builds a temporary directory laid out like a mission directory, and removes it again on
 * destruction. make() checks the mission first, so a wrong path leaves nothing behind on disk.
 */
#include "tools/decode/ScratchMission.h"

#include <cstdlib>
#include <system_error>

namespace orv::decode {

namespace fs = std::filesystem;

ScratchMission::~ScratchMission() {
    std::error_code ec;
    // The links go, never what they point at.
    if (!m_dir.empty()) fs::remove_all(m_dir, ec);
}

bool ScratchMission::make(const fs::path& mission, std::string& error) {
    std::error_code ec;
    // A relative link target would be resolved from the scratch directory, not from where the
    // program runs.
    const fs::path from = fs::absolute(mission, ec);
    for (const char* d : {"cfg", "database"}) {
        if (!fs::is_directory(from / d, ec)) {
            error = (from / d).string() + " is not a directory (is " + mission.string() +
                    " a mission directory?)";
            return false;
        }
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvalet-decode.XXXXXX";
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a working directory under " + fs::path(pattern).parent_path().string();
        return false;
    }
    // Set before the links are made, so that the destructor also clears up after a link that
    // fails.
    m_dir = pattern;
    for (const char* d : {"cfg", "database"}) {
        fs::create_directory_symlink(from / d, m_dir / d, ec);
        if (ec) {
            error = "cannot link " + (from / d).string() + ": " + ec.message();
            return false;
        }
    }
    for (const char* d : {"cmd", "scm"})
        fs::create_directory(m_dir / d, ec);
    return true;
}

} // namespace orv::decode
