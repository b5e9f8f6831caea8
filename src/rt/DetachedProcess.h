#pragma once
// Starts a program without a shell and without waiting for it: the arguments reach it as they
// are, so no character in them can change what runs.

#include <string>
#include <vector>

namespace orv {

// True when the program was started; otherwise `error` says why.
bool startDetached(const std::string& program, const std::vector<std::string>& arguments,
                   std::string& error);

} // namespace orv
