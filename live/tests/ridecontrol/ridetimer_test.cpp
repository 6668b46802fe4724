/*
 * Drives VRideTimer with a clock set by hand, so the expected seconds are exact and nothing
 * sleeps.
 */
#include "live/ridecontrol/ridetimer.h"

#include <gtest/gtest.h>

TEST(RideTimerTest, AccumulatesTheRunningTimeAcrossAPause)
{
    std::time_t now = 1000;
    VRideTimer timer([&] { return now; });
    timer.Reset();
    EXPECT_FALSE(timer.IsRunning());
    timer.Resume();
    now = 1030;
    EXPECT_EQ(timer.GetSeconds(), 30);
    timer.Pause();
    EXPECT_FALSE(timer.IsRunning());
    now = 1500;
    EXPECT_EQ(timer.GetSeconds(), 30);
    timer.Resume();
    now = 1510;
    // 30 s before the pause plus 1510 - 1500 = 10 s after it.
    EXPECT_EQ(timer.GetSeconds(), 40);
    timer.Pause();
    EXPECT_EQ(timer.GetSeconds(), 40);
}

TEST(RideTimerTest, ARepeatedResumeOrPauseChangesNothing)
{
    std::time_t now = 100;
    VRideTimer timer([&] { return now; });
    timer.Resume();
    now = 110;
    timer.Resume();
    now = 120;
    // Counted from the first Resume: 120 - 100 = 20. A restart at 110 would give 10.
    EXPECT_EQ(timer.GetSeconds(), 20);
    timer.Pause();
    now = 200;
    timer.Pause();
    EXPECT_EQ(timer.GetSeconds(), 20);
    timer.Reset();
    EXPECT_EQ(timer.GetSeconds(), 0);
    EXPECT_FALSE(timer.IsRunning());
}
