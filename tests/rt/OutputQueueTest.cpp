#include "rt/OutputQueue.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace {

// Everything the queue holds, taken from its front in the pieces it offers.
std::string drainAll(OutputQueue& q, std::size_t piece) {
    std::string out;
    while (!q.empty()) {
        std::string_view front = q.front();
        std::size_t n = std::min(piece, front.size());
        out.append(front.substr(0, n));
        q.pop(n);
    }
    return out;
}

TEST(OutputQueue, bytes_come_out_in_order_across_blocks_whatever_the_pieces) {
    for (std::size_t piece : {std::size_t(1), std::size_t(298), std::size_t(70000)}) {
        OutputQueue q(1 << 20);
        std::string in, out;
        for (int i = 0; i < 3000; ++i) {
            std::string frame(298, char('a' + i % 26));
            frame[0] = char(i);
            ASSERT_TRUE(q.push(frame.data(), frame.size()));
            in += frame;
            // Sending catches up now and then, as a client's socket takes its bytes.
            if (i % 700 == 0) out += drainAll(q, piece);
        }
        EXPECT_EQ(q.size(), in.size() - out.size());
        out += drainAll(q, piece);
        EXPECT_EQ(out, in) << "piece " << piece;
        EXPECT_TRUE(q.front().empty());
    }
}

TEST(OutputQueue, bytes_past_the_bound_are_refused_whole_and_room_comes_back_as_it_drains) {
    const std::size_t bound = 3 * OutputQueue::kBlockBytes + 100;
    OutputQueue q(bound);
    std::string frame(298, 'x');
    std::size_t frames = 0;
    while (q.push(frame.data(), frame.size()))
        ++frames;
    EXPECT_EQ(frames, bound / 298);
    EXPECT_EQ(q.size(), frames * 298);
    EXPECT_FALSE(q.push("y", bound - q.size() + 1));
    EXPECT_EQ(q.size(), frames * 298); // nothing of the refused bytes was taken
    q.pop(q.front().size());
    EXPECT_TRUE(q.push(frame.data(), frame.size()));
    EXPECT_EQ(q.size(), frames * 298 - OutputQueue::kBlockBytes + 298);
}

} // namespace
} // namespace orv
