/*
 * Checks how a time for each frame is summed up from speeds in km/h and coordinates in metres,
 * with an optional clock in whole seconds. A step adds its distance divided by the mean speed of
 * its two frames; where the car stands, the clock supplies the time instead. TimesOf and Clock
 * convert between parameters and vectors, so the tests can state inputs and results as short
 * lists.
 */
#include "calclib/parameters/timestampdata.h"
#include "calclib/tests/parameters/testarrays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<float> TimesOf(const VTimestampData& times)
{
    std::vector<float> values;
    for (std::size_t i = 0; i < times.GetCount(); ++i)
        values.push_back(times.GetItem(i));
    return values;
}

VTemplateParameter<unsigned int> Clock(const std::vector<unsigned int>& seconds)
{
    VTemplateParameter<unsigned int> clock;
    clock.Create(seconds.size(), 0, 0);
    for (std::size_t i = 0; i < seconds.size(); ++i)
        clock.GetItem(i) = seconds[i];
    return clock;
}

} // namespace

// The steps are 1 m at 10 m/s, 2 m at 10 m/s and 1.5 m at 15 m/s, so they add 0.1, 0.2 and 0.1 s.
TEST(TimestampDataTest, TimeFromDistanceAndMeanSpeed)
{
    // 36 km/h is 10 m/s; the last step runs at a mean of 54 km/h, 15 m/s.
    VTimestampData times;
    ASSERT_TRUE(times.Calculate(MakeParameter({36, 36, 36, 72}), MakeCoordinate({0, 1, 3, 4.5})));
    EXPECT_TRUE(times.IsLoaded());
    EXPECT_TRUE(times.GetStatus().empty());
    const std::vector<float> expected{0, 0.1f, 0.3f, 0.4f};
    const std::vector<float> actual = TimesOf(times);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6) << i;

    // Computed once: a second call keeps the times.
    EXPECT_TRUE(times.Calculate(MakeParameter({1, 1, 1, 1}), MakeCoordinate({0, 100, 200, 300})));
    // The second inputs, 300 m at 1 km/h, would have put frame 3 at 1080 s.
    EXPECT_NEAR(times.GetItem(3), 0.4f, 1e-6);
}

TEST(TimestampDataTest, StandingCarKeepsTheTimeFinite)
{
    // The car stands for the first frames (the coordinate may still jitter) and then moves at
    // 36 km/h (a mean of 18 km/h, 5 m/s, on the first step); the times go on from the stop.
    const VParameter speed = MakeParameter({0, 0, 0, 0, 36, 36});
    const VCoordinateParameter coordinate = MakeCoordinate({0, 0, 0.25, 0.25, 1.25, 2.25});
    struct VCase
    {
        const VTemplateParameter<unsigned int>* clock;
        std::vector<float> times;
    };
    // The clock adds 1 s and 2 s while the speed is zero. Its last second falls on a step at 36
    // km/h and is ignored: that step adds 0.1 s.
    const VTemplateParameter<unsigned int> clock = Clock({1000, 1001, 1003, 1003, 1003, 1004});
    // Two readings for six frames: the clock is dropped as a whole, so even frame 1, which it
    // covers, stays at 0.
    const VTemplateParameter<unsigned int> shortClock = Clock({1000, 1001});
    const VTemplateParameter<unsigned int> unloaded;
    const VCase cases[] = {
        {nullptr, {0, 0, 0, 0, 0.2f, 0.3f}},
        {&clock, {0, 1, 3, 3, 3.2f, 3.3f}},
        {&shortClock, {0, 0, 0, 0, 0.2f, 0.3f}},
        {&unloaded, {0, 0, 0, 0, 0.2f, 0.3f}},
    };
    for (const VCase& c : cases)
    {
        VTimestampData times;
        ASSERT_TRUE(times.Calculate(speed, coordinate, c.clock));
        const std::vector<float> actual = TimesOf(times);
        ASSERT_EQ(actual.size(), c.times.size());
        for (std::size_t i = 0; i < actual.size(); ++i)
        {
            EXPECT_TRUE(std::isfinite(actual[i])) << i;
            EXPECT_NEAR(actual[i], c.times[i], 1e-6) << i;
        }
    }

    // A clock that runs back adds no time.
    VTimestampData times;
    // Each reading is compared with the one before it, not with the first: 1000 to 990 adds
    // nothing, 990 to 995 adds 5 s. Plain subtraction of these unsigned values would wrap to a
    // huge time.
    const VTemplateParameter<unsigned int> backwards = Clock({1000, 990, 995, 995, 995, 995});
    ASSERT_TRUE(times.Calculate(speed, coordinate, &backwards));
    EXPECT_EQ(times.GetItem(1), 0);
    EXPECT_EQ(times.GetItem(2), 5);
}

TEST(TimestampDataTest, MissingSourcesAreRefused)
{
    const VParameter speed = MakeParameter({36, 36, 36});
    const VCoordinateParameter coordinate = MakeCoordinate({0, 1, 2});
    struct VCase
    {
        const VParameter& speed;
        const VCoordinateParameter& coordinate;
    };
    const VParameter noSpeed;
    const VCoordinateParameter noCoordinate;
    const VCoordinateParameter longer = MakeCoordinate({0, 1, 2, 3});
    // Both channels must have the same frame count: three speeds against four coordinates are
    // refused like a channel that was never loaded.
    const VCase cases[] = {{noSpeed, coordinate}, {speed, noCoordinate}, {speed, longer}};
    for (const VCase& c : cases)
    {
        VTimestampData times;
        EXPECT_FALSE(times.Calculate(c.speed, c.coordinate));
        EXPECT_FALSE(times.IsLoaded());
        EXPECT_EQ(times.GetStatus(), L"Необходимый параметр не загружен");
        EXPECT_EQ(times.GetCount(), 0u);
    }
}
