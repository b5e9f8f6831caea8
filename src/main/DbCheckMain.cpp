// orvalet-dbcheck DIR: reads a database directory with the console's own readers and prints one
// line for each thing that would make the console misbehave. Exit status 0 when there is none.

#include "db/DbCheck.h"
#include "rt/ProgramInfo.h"
#include "tlm/DeclaredPoints.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {
constexpr const char* kUsage =
    "usage: orvalet-dbcheck DIR\n"
    "       orvalet-dbcheck --help | --version\n"
    "  DIR is a database directory (the mission's database/ folder). Reads it with the\n"
    "  console's own readers and prints one line for each thing that would make the console\n"
    "  misbehave. Exit status: 0 none found, 1 problems found, 2 wrong use.\n";
}

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return orv::printVersion("orvalet-dbcheck");
    if (argc != 2 || argv[1][0] == '-') {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "orvalet-dbcheck: %s is not a directory\n", argv[1]);
        return 2;
    }
    const auto problems = orv::checkDatabaseDirectory(dir, orv::declaredPagePoints());
    for (const std::string& p : problems)
        std::printf("%s\n", p.c_str());
    if (problems.empty()) std::printf("%s: no problems found\n", argv[1]);
    return problems.empty() ? 0 : 1;
}
