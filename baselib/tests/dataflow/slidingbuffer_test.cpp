#include "baselib/dataflow/slidingbuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <string>
#include <utility>

// Long runs of adds and drops, through compactions and growth, keep the order and the positions
// a deque keeps; the items lie in one piece.
TEST(SlidingBuffer, FirstInFirstOutLikeADeque)
{
    VSlidingBuffer<std::string> buffer;
    std::deque<std::string> expected;
    int next = 0;
    // Windows that grow, hold steady and shrink, so that storage is both reused and grown.
    for (const int window : {3, 40, 1000, 17, 0, 250})
    {
        for (int step = 0; step < 3000; ++step)
        {
            buffer.push_back(std::to_string(next));
            expected.push_back(std::to_string(next));
            ++next;
            while (static_cast<int>(expected.size()) > window)
            {
                ASSERT_EQ(buffer.front(), expected.front());
                buffer.pop_front();
                expected.pop_front();
            }
            ASSERT_EQ(buffer.size(), expected.size());
            ASSERT_EQ(buffer.empty(), expected.empty());
            if (!expected.empty())
            {
                ASSERT_EQ(buffer.back(), expected.back());
                ASSERT_EQ(buffer[expected.size() / 2], expected[expected.size() / 2]);
                ASSERT_EQ(buffer.end() - buffer.begin(), static_cast<std::ptrdiff_t>(expected.size()));
                ASSERT_TRUE(std::equal(buffer.begin(), buffer.end(), expected.begin()));
            }
        }
    }
}

TEST(SlidingBuffer, ClearAndEmplace)
{
    VSlidingBuffer<std::pair<int, double>> buffer;
    EXPECT_TRUE(buffer.empty());
    buffer.emplace_back(1, 0.5).second = 2.5;
    buffer.emplace_back(2, 1.5);
    EXPECT_EQ(buffer.front().second, 2.5);
    buffer.pop_front();
    EXPECT_EQ(buffer.front().first, 2);
    // Dropping the last item empties it, as clear does.
    buffer.pop_front();
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(buffer.begin(), buffer.end());
    buffer.push_back({3, 3.5});
    buffer.clear();
    EXPECT_EQ(buffer.size(), 0u);
}
