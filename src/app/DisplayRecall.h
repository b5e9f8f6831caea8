#pragma once
// What a script's page line asks of the display configurations: recall one by file name.

#include <string_view>

namespace orv {

class DisplayRecall {
  public:
    virtual ~DisplayRecall() = default;
    // The file (below the mission directory) when it exists, otherwise what the operator picks;
    // false when nothing was recalled.
    virtual bool recallDisplay(std::string_view fileName) = 0;
};

} // namespace orv
