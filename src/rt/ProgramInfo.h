#pragma once
// What every program of the console answers to --version: its name and its release.

#include <cstdio>

namespace orv {

inline constexpr const char* kReleaseVersion = ORVALET_VERSION;

inline int printVersion(const char* program) {
    std::printf("%s %s\n", program, kReleaseVersion);
    return 0;
}

} // namespace orv
