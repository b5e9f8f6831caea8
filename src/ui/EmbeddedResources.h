#pragma once
// The panel resource files compiled into the program (generated from resources/ui).

#include "rt/ResourceSource.h"

namespace orv {

class EmbeddedResourceSource : public ResourceSource {
  public:
    std::optional<std::string> read(std::string_view file) const override;
};

} // namespace orv
