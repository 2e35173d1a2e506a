// The messages waiting for the broker: the newest kept in order, the oldest dropped and
// counted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "publish/publish_queue.h"

namespace {

// Pops until the queue is empty, so the queue is left drained and the payloads come out oldest
// first.
std::vector<std::string> drained(PublishQueue& queue) {
    std::vector<std::string> payloads;
    for (; !queue.empty(); queue.pop())
        payloads.push_back(queue.front().payload);
    return payloads;
}

TEST(PublishQueue, KeepsTheNewestInOrderAndCountsTheDropped) {
    // Each case pushes the payloads "1" to "pushed". With capacity 3 and five pushes, "1" and "2"
    // are dropped; capacity 0 drops every push.
    const struct {
        std::size_t capacity;
        int pushed;
        std::vector<std::string> kept;
        std::uint64_t dropped;
    } cases[] = {
        {3, 2, {"1", "2"}, 0},
        {3, 3, {"1", "2", "3"}, 0},
        {3, 5, {"3", "4", "5"}, 2},
        {1, 4, {"4"}, 3},
        {0, 2, {}, 2},
    };
    for (const auto& c : cases) {
        PublishQueue queue(c.capacity);
        for (int k = 1; k <= c.pushed; ++k)
            queue.push({"t", std::to_string(k), false});
        EXPECT_EQ(queue.dropped(), c.dropped) << c.capacity << " " << c.pushed;
        EXPECT_EQ(drained(queue), c.kept) << c.capacity << " " << c.pushed;
    }
}

} // namespace
