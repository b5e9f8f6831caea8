#pragma once
// What partner SCM forwarding needs of the SCM server: replies to the current partner client,
// the MOC's ARR handed on to it, and the partner lock given up. The link layer implements it;
// tests give their own.

#include "cmd/PartnerReply.h"

#include <cstddef>
#include <cstdint>

namespace orv {

class PartnerLink {
  public:
    // Writes the bytes to the current partner client, if it is still connected; a partner that
    // has gone, or whose output has not drained for timeoutMs, is passed over without waiting.
    virtual void writeToPartner(const std::uint8_t* bytes, std::size_t size, int timeoutMs) = 0;
    // The current partner's SCM is answered: other clients may be served.
    virtual void releasePartner() = 0;

  protected:
    ~PartnerLink() = default;
};

} // namespace orv
