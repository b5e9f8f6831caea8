/*
 * Plays the MOC end of the command link over one accepted socket: accept must succeed before
 * readScm and send, which both use that descriptor, and the destructor closes it.
 */
#include "CommandMoc.h"

#include <poll.h>
#include <unistd.h>

namespace fault {

CommandMoc::~CommandMoc() {
    if (m_fd >= 0) close(m_fd);
}

bool CommandMoc::accept(int timeoutMs) {
    m_fd = m_listener.accept(timeoutMs);
    return m_fd >= 0;
}

std::vector<std::uint8_t> CommandMoc::readScm(int timeoutMs) {
    std::vector<std::uint8_t> scm;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        pollfd p{m_fd, POLLIN, 0};
        // A quiet link is what ends an SCM: once 133 bytes are in, 200 ms without data returns
        // them.
        const int quietMs = scm.size() >= kHeaderSize ? 200 : 100;
        if (poll(&p, 1, quietMs) <= 0) {
            if (scm.size() >= kHeaderSize) return scm;
            continue;
        }
        std::uint8_t buf[4096];
        const ssize_t n = read(m_fd, buf, sizeof buf);
        if (n <= 0) break;
        scm.insert(scm.end(), buf, buf + n);
    }
    return scm.size() >= kHeaderSize ? scm : std::vector<std::uint8_t>();
}

bool CommandMoc::send(const std::string& bytes) {
    return sendAll(m_fd, bytes.data(), bytes.size());
}

std::string CommandMoc::arr(int status, const std::vector<std::uint8_t>& scm) {
    std::string a = "ARR-000055";
    a += scm.size() >= 14 ? std::string(scm.begin() + 10, scm.begin() + 14) : "0001";
    a += "2014161172700";
    // Adding 1000 and dropping the first digit pads to three digits: 10 gives 1010, then 010.
    a += std::to_string(1000 + status).substr(1);
    a.resize(kArrSize, ' ');
    return a;
}

} // namespace fault
