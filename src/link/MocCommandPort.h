#pragma once
// The command link of the MOC links, as the commanding side uses it.

#include "cmd/CommandLinkPort.h"

namespace orv {

class MocLinks;

class MocCommandPort : public CommandLinkPort {
  public:
    explicit MocCommandPort(MocLinks& links) : m_links(links) {}

    bool isOpen() const override;
    bool reconnect() override;
    int write(const std::uint8_t* data, std::size_t size, int timeoutMs) override;
    int read(std::uint8_t* buffer, std::size_t maxBytes) override;
    void disconnect() override;

  private:
    MocLinks& m_links;
};

} // namespace orv
