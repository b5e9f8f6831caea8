/*
 * Checks that Subscribers calls its listeners in the order they subscribed, hands both the same
 * arguments, and accepts a notification sent before anyone listens, which is not replayed to later
 * subscribers.
 */
#include "rt/Subscribers.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace {

TEST(Subscribers, every_subscriber_hears_each_notification_in_the_order_it_subscribed) {
    Subscribers<int, const std::string&> event;
    std::string heard;
    event.notify(0, "before anyone listens");
    event.subscribe([&](int n, const std::string& s) { heard += "a" + std::to_string(n) + s; });
    event.subscribe([&](int n, const std::string& s) { heard += "b" + std::to_string(n) + s; });
    event.notify(1, "x");
    event.notify(2, "y");
    EXPECT_EQ(heard, "a1xb1xa2yb2y");
}

} // namespace
} // namespace orv
