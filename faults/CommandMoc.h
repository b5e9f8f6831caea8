#pragma once
// A MOC command port of the run's own: it accepts the console's command link, reads the SCMs the
// console writes and answers with whatever bytes the run chooses.

#include "FaultKit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fault {

class CommandMoc {
  public:
    static constexpr std::size_t kHeaderSize = 133;
    static constexpr std::size_t kArrSize = 69;

    ~CommandMoc();
    int port() const { return m_listener.port(); }
    bool accept(int timeoutMs);
    // The next SCM the console writes: its bytes once at least a header has come and the link
    // has then been quiet for a moment; empty when none came in time.
    std::vector<std::uint8_t> readScm(int timeoutMs);
    bool send(const std::string& bytes);

    // A reply with that status, answering the SCM given (its bytes 10-13 copied), as the MOC's.
    static std::string arr(int status, const std::vector<std::uint8_t>& scm = {});

  private:
    Listener m_listener;
    int m_fd = -1;
};

} // namespace fault
