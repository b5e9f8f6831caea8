#pragma once
// An event several parts listen to: each subscribes once while the console is wired, and every
// notification reaches them in the order they subscribed.

#include <functional>
#include <utility>
#include <vector>

namespace orv {

template <typename... Args> class Subscribers {
  public:
    using Subscriber = std::function<void(Args...)>;

    void subscribe(Subscriber subscriber) { m_subscribers.push_back(std::move(subscriber)); }
    // A subscriber must not subscribe another while it is being notified.
    void notify(Args... args) const {
        for (const Subscriber& s : m_subscribers)
            s(args...);
    }
    bool empty() const { return m_subscribers.empty(); }

  private:
    std::vector<Subscriber> m_subscribers;
};

} // namespace orv
