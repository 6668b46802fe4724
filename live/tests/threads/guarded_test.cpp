/*
 * Checks the small locked types that threads use to pass flags and values. VGuardedFlag is a
 * switch that can be polled or waited on, alone or with others, and answers with the index of the
 * first one set. VLockedValue reads and changes a value under a lock, and VGuardedValue adds a
 * mark that a new value was stored, which the reader takes together with the value.
 */
#include "live/threads/guarded.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>

TEST(GuardedFlagTest, SetAndResetAreSeenByGet)
{
    VGuardedFlag flag;
    EXPECT_FALSE(flag.Get());
    flag.Set();
    EXPECT_TRUE(flag.Get());
    flag.Set();
    EXPECT_TRUE(flag.Get());
    flag.Reset();
    EXPECT_FALSE(flag.Get());
}

TEST(GuardedFlagTest, OnePollOfTwoFlagsFindsTheFirstSetOrNone)
{
    // The index is 0 for the flag asked and 1 for its argument; with both set the first wins, and
    // -1 means none.
    const struct { bool first; bool second; int found; } cases[] = {
        {false, false, -1},
        {true, false, 0},
        {false, true, 1},
        {true, true, 0},
    };
    for (const auto& c : cases)
    {
        VGuardedFlag first;
        VGuardedFlag second;
        if (c.first)
            first.Set();
        if (c.second)
            second.Set();
        EXPECT_EQ(first.TestEither(second), c.found) << c.first << c.second;
        // Polling changes neither flag.
        EXPECT_EQ(first.Get(), c.first);
        EXPECT_EQ(second.Get(), c.second);
    }
}

TEST(GuardedFlagTest, WaitsOverSetFlagsGiveTheFirstInOrderAtOnce)
{
    VGuardedFlag a;
    VGuardedFlag b;
    VGuardedFlag c;
    a.Set();
    b.Set();
    EXPECT_EQ(a.WaitEither(b), 0);
    // Flag c is not set, so the answer is the index of the argument.
    EXPECT_EQ(c.WaitEither(b), 1);

    // At least one flag is set in every case, since a wait with none set would not return in this
    // single thread.
    const struct { bool first; bool second; bool third; int found; } cases[] = {
        {true, true, true, 0},
        {false, true, true, 1},
        {false, false, true, 2},
        {true, false, true, 0},
    };
    for (const auto& w : cases)
    {
        VGuardedFlag first;
        VGuardedFlag second;
        VGuardedFlag third;
        if (w.first)
            first.Set();
        if (w.second)
            second.Set();
        if (w.third)
            third.Set();
        EXPECT_EQ(first.WaitAny(second, third), w.found) << w.first << w.second << w.third;
        EXPECT_EQ(third.Get(), w.third);
    }
}

TEST(GuardedFlagTest, WaitsReturnWhenAnotherThreadSetsAFlag)
{
    VGuardedFlag first;
    VGuardedFlag second;
    VGuardedFlag third;
    // The thread may set the flag before or after the wait begins; the result is 2 either way
    // because the flag stays up.
    std::thread setter([&] { third.Set(); });
    EXPECT_EQ(first.WaitAny(second, third), 2);
    setter.join();

    std::thread other([&] { second.Set(); });
    EXPECT_EQ(first.WaitEither(second), 1);
    other.join();
}

TEST(LockedValueTest, HoldsAValueAndChangesItInOneStep)
{
    VLockedValue<int> number;
    EXPECT_EQ(number.Get(), 0);
    number.Set(-7);
    EXPECT_EQ(number.Get(), -7);

    VLockedValue<std::map<int, std::string>> map(std::map<int, std::string>{{1, "a"}});
    // The function works on the stored map itself and its result is passed back, so the size
    // belongs to the same step as the change.
    const std::size_t size = map.Update([](std::map<int, std::string>& m) {
        m[2] = "b";
        m[1] = "c";
        return m.size();
    });
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(map.Get(), (std::map<int, std::string>{{1, "c"}, {2, "b"}}));
}

TEST(LockedValueTest, ChangesFromSeveralThreadsAllCount)
{
    VLockedValue<long> counter;
    std::thread threads[4];
    for (auto& t : threads)
        t = std::thread([&] {
            for (int i = 0; i < 10000; ++i)
                counter.Update([](long& v) { ++v; });
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter.Get(), 40000);
}

TEST(GuardedValueTest, AStoreRaisesTheFlagAndATakeLowersIt)
{
    VGuardedValue<double> value(1.5);
    double seen = 0;
    EXPECT_FALSE(value.IsChanged());
    // Without a new store the target stays untouched, so it keeps its 0 although the value is 1.5.
    EXPECT_FALSE(value.TakeChanged(seen));
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(value.Get(), 1.5);

    value.Set(2.25);
    EXPECT_TRUE(value.IsChanged());
    EXPECT_TRUE(value.TakeChanged(seen));
    EXPECT_EQ(seen, 2.25);
    EXPECT_FALSE(value.IsChanged());
    EXPECT_FALSE(value.TakeChanged(seen));

    // A change in place raises the mark just as Set does: 2.25 doubled is 4.5.
    value.Update([](double& v) { v *= 2; });
    EXPECT_TRUE(value.TakeChanged(seen));
    EXPECT_EQ(seen, 4.5);
}

// A reader that takes while a writer stores ends with the last store: a take never lowers the flag
// of a store it did not copy.
TEST(GuardedValueTest, TheLastStoreOfAWriterIsNeverLost)
{
    VGuardedValue<int> value;
    constexpr int LAST = 20000;
    VGuardedFlag written;
    std::thread writer([&] {
        for (int i = 1; i <= LAST; ++i)
            value.Set(i);
        written.Set();
    });
    int seen = 0;
    int previous = 0;
    while (!written.Get())
    {
        if (value.TakeChanged(seen))
        {
            // The writer counts upwards, so a smaller number would mean that an old value came
            // back. Numbers may be skipped, as a store replaces one that was not taken yet.
            ASSERT_GE(seen, previous);
            previous = seen;
        }
    }
    writer.join();
    // The loop may end with the last store not yet taken, so one more take follows the join. Its
    // result is not checked, because the loop may already have taken that value.
    value.TakeChanged(seen);
    EXPECT_EQ(seen, LAST);
    EXPECT_FALSE(value.TakeChanged(seen));
}
