#pragma once
// The command link the commanding side writes to and reads from: the MOC's, unless a test or a
// fuzz target has put its own in its place.

#include "cmd/CommandLinkPort.h"

namespace orv {

class CommandLinkSwitch : public CommandLinkPort {
  public:
    explicit CommandLinkSwitch(CommandLinkPort& normal) : m_normal(normal) {}

    // nullptr goes back to the MOC's link.
    void substitute(CommandLinkPort* link) { m_substitute = link; }

    bool isOpen() const override { return current().isOpen(); }
    bool reconnect() override { return current().reconnect(); }
    int write(const std::uint8_t* data, std::size_t size, int timeoutMs) override {
        return current().write(data, size, timeoutMs);
    }
    int read(std::uint8_t* buffer, std::size_t maxBytes) override {
        return current().read(buffer, maxBytes);
    }
    void disconnect() override { current().disconnect(); }

  private:
    CommandLinkPort& current() const { return m_substitute ? *m_substitute : m_normal; }

    CommandLinkPort& m_normal;
    CommandLinkPort* m_substitute = nullptr;
};

} // namespace orv
