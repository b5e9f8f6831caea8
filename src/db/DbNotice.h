#pragma once
// A message a database reader has for the operator at start-up: a message box title and text.

#include <string>

namespace orv {

struct DbNotice {
    std::string title;
    std::string text;
    bool operator==(const DbNotice&) const = default;
};

} // namespace orv
