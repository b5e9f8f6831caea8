#pragma once
// What the `load` keyword asks of the quick-command panel, which lives above the scripts.

#include <string>

namespace orv {

class QuickCommandFile {
  public:
    // Reads the sixteen lines of the file (below the mission directory, or absolute) into the
    // panel and names it in the title; false when it cannot be opened.
    virtual bool load(const std::string& path) = 0;

  protected:
    ~QuickCommandFile() = default;
};

} // namespace orv
