/*
 * Checks how vertical acceleration is worked out from irregularities, coordinates and the set
 * speed, and how runs of high acceleration become oversteps. The first tests feed made-up
 * irregularities through LoadVerticalAcceleration and compare single frames with a second
 * difference worked by hand, then set corrupt flags and follow them into the result. The last test
 * starts from ready accelerations and plan elements and checks which runs
 * FindVerticalAccelerationOversteps reports. An acceleration that is loaded already is left as it
 * is, so a test that needs a fresh result passes a new VParameter.
 */
#include "calclib/profile/profileacceleration.h"

#include "calclib/oversteps/accelerationoverstep.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/plan/planelement.h"
#include "calclib/tests/fixtures/plainparameters.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Base of the calculation in metres. The second difference takes its outer points a full base
// away, at 480 and 520 m for the frame at 500 m, while the corrupt check reaches only half a base
// to each side.
constexpr double BASE = 20;

// A bump of irregularities rising to 10 mm at 500 m from 0 at 480 and 520 m, within data that
// begin and end with 1 mm over the first and the last 10 m.
double Bump(double x)
{
    return std::max(0.0, 10 - std::fabs(x - 500) / 2) + (x <= 10 || x >= 990 ? 1 : 0);
}

TEST(VerticalAccelerationTest, ABumpAtTwoHundredKilometresAnHour)
{
    const std::size_t count = 4000;
    const VCoordinateParameter coordinates = MakeEvenCoordinates(count);
    const VParameter jaggy = MakeEvenValues(count, Bump);
    VParameter acceleration;
    ASSERT_TRUE(
        LoadVerticalAcceleration(acceleration, jaggy, coordinates, VSituationTestWay::MakeKmsAtSpeed(200), BASE));
    ASSERT_EQ(acceleration.GetCount(), count);
    // (0 - 2 · 10 + 0) / 20² mm/m² times (200 km/h)², mm to m.
    const double v = 200 / 3.6;
    EXPECT_NEAR(acceleration.GetItem(EvenFrameAt(500)), -20.0 / 400 * v * v / 1000, 1e-6);
    EXPECT_NEAR(acceleration.GetItem(EvenFrameAt(500)), -0.154, 0.001);
    // Off the top the outer points are 470 and 510 m with 0 and 5 mm, so the difference is 0 - 10
    // + 5 = -5 mm, a quarter of the one at the top, or about -0.039 m/s².
    EXPECT_NEAR(acceleration.GetItem(EvenFrameAt(490)), (0 - 2 * 5.0 + 5) / 400 * v * v / 1000, 1e-6);
    // The irregularities at 380, 400 and 420 m are all 0, so the result is exactly 0 and needs no
    // tolerance.
    EXPECT_EQ(acceleration.GetItem(EvenFrameAt(400)), 0);
    EXPECT_FALSE(acceleration.IsCorrupt(EvenFrameAt(500)));

    // Loaded already: nothing is computed again.
    ASSERT_TRUE(LoadVerticalAcceleration(acceleration, MakeEvenValues(count, [](double) { return 0.0; }), coordinates,
                                         VSituationTestWay::MakeKmsAtSpeed(200), BASE));
    // The flat irregularities of the second call would have given 0 here, so any other value shows
    // that the call returned true and kept the first result.
    EXPECT_NE(acceleration.GetItem(EvenFrameAt(500)), 0);
}

TEST(VerticalAccelerationTest, WithoutASetSpeedTheSpeedIsMinusOneKilometreAnHour)
{
    const std::size_t count = 4000;
    VParameter acceleration;
    ASSERT_TRUE(LoadVerticalAcceleration(acceleration, MakeEvenValues(count, Bump), MakeEvenCoordinates(count),
                                         VSituationTestWay::MakeKmsAtSpeed(0), BASE));
    const double v = 1 / 3.6;
    // The speed enters squared, so its minus sign is lost and v can be written as positive. The
    // result is only about -3.9e-6 m/s², hence a much finer tolerance than in the test at 200
    // km/h.
    EXPECT_NEAR(acceleration.GetItem(EvenFrameAt(500)), -20.0 / 400 * v * v / 1000, 1e-12);
}

TEST(VerticalAccelerationTest, FramesNearCorruptIrregularitiesAreZeroAndCorrupt)
{
    const std::size_t count = 4000;
    const VCoordinateParameter coordinates = MakeEvenCoordinates(count);
    // Neither the irregularities nor their second difference are 0 at the frames probed below, so
    // a 0 found there can come only from the handling of corrupt frames.
    VParameter jaggy = MakeEvenValues(count, [](double x) { return 5 + std::sin(x / 5); });
    jaggy.GetCorrupt()->Set(EvenFrameAt(600), true);
    VParameter acceleration;
    ASSERT_TRUE(
        LoadVerticalAcceleration(acceleration, jaggy, coordinates, VSituationTestWay::MakeKmsAtSpeed(200), BASE));
    // A window of 20 m around the frame: 10 m to each side.
    for (double x : {590.0, 600.0, 610.0})
    {
        EXPECT_TRUE(acceleration.IsCorrupt(EvenFrameAt(x))) << x;
        EXPECT_EQ(acceleration.GetItem(EvenFrameAt(x)), 0) << x;
    }
    // One frame of 0.25 m further out, the window no longer holds the corrupt frame, so a distance
    // of exactly 10 m still counts as inside.
    for (double x : {589.75, 610.25})
    {
        EXPECT_FALSE(acceleration.IsCorrupt(EvenFrameAt(x))) << x;
        EXPECT_NE(acceleration.GetItem(EvenFrameAt(x)), 0) << x;
    }
}

TEST(VerticalAccelerationTest, CorruptFramesFollowTheWindowsOnUnevenCoordinates)
{
    // Steps of 0.1 to 0.4 m, so that the window ends fall anywhere between frames, and corrupt
    // runs at the first frame, in the middle (one frame and several) and at the last frame.
    std::vector<double> steps;
    double x = 0;
    // The comma expression raises i before the sine is taken, so the first step is 0.1 + 0.3 ·
    // |sin 0.7|, about 0.29 m.
    for (std::size_t i = 0; i < 3000; ++i, x += 0.1 + 0.3 * std::fabs(std::sin(i * 0.7)))
        steps.push_back(x);
    const VCoordinateParameter coordinates = MakeCoordinates(steps);
    const std::size_t count = steps.size();
    // The values are laid out by frame number and do not follow the uneven coordinates. Only the
    // corrupt flags are compared here, so the values do not matter.
    VParameter jaggy = MakeEvenValues(count, [](double at) { return 5 + std::sin(at / 5); });
    for (std::size_t k : {std::size_t(0), std::size_t(1), std::size_t(700), std::size_t(1500), std::size_t(1501),
                          std::size_t(1502), count - 1})
        jaggy.GetCorrupt()->Set(k, true);
    // Half of 0.3 m is shorter than many of the steps, so that window often holds just its own
    // frame. A base of 1000 m exceeds the whole track of some 870 m, so its windows run past the
    // ends.
    for (double base : {BASE, 7.3, 0.3, 1000.0})
    {
        VParameter acceleration;
        ASSERT_TRUE(LoadVerticalAcceleration(acceleration, jaggy, coordinates, VSituationTestWay::MakeKmsAtSpeed(200),
                                             base));
        // A frame must be corrupt exactly when the window around it holds at least one corrupt
        // frame. The last frame is not compared.
        for (std::size_t i = 0; i + 1 < count; ++i)
            ASSERT_EQ(acceleration.IsCorrupt(i), jaggy.GetCorruptCountAround(i, base, coordinates) != 0)
                << base << " " << i;
    }
}

TEST(VerticalAccelerationTest, MissingInputsLeaveTheAccelerationNotLoaded)
{
    VParameter acceleration;
    EXPECT_FALSE(LoadVerticalAcceleration(acceleration, VParameter(), MakeEvenCoordinates(10),
                                          VSituationTestWay::MakeKmsAtSpeed(200), BASE));
    EXPECT_FALSE(LoadVerticalAcceleration(acceleration, MakeEvenValues(10, Bump), VCoordinateParameter(),
                                          VSituationTestWay::MakeKmsAtSpeed(200), BASE));
    // One acceleration went through both failed calls. Its status is still the one of a load never
    // tried, so only the return value tells a caller of the failure.
    EXPECT_FALSE(acceleration.IsLoaded());
    EXPECT_EQ(acceleration.GetStatus(), L"Загрузка не производилась");
}

// Accelerations of 0.3 m/s² (beyond the norm of 0.2 above 140 km/h) over [from, to], else 0.
VParameter Runs(std::size_t count, const std::vector<std::pair<double, double>>& runs)
{
    // Both ends of a run are inclusive: 100 to 110 m at 0.25 m per frame gives 41 frames of 0.3.
    return MakeEvenValues(count, [&](double x) {
        for (const auto& [from, to] : runs)
            if (x >= from && x <= to)
                return 0.3;
        return 0.0;
    });
}

TEST(VerticalAccelerationOverstepTest, RunsLongerThanTheShortestLengthBecomeOversteps)
{
    const std::size_t count = 4000; // to 999.75 m
    const VCoordinateParameter coordinates = MakeEvenCoordinates(count);
    VPlanElemList elements;
    // Frames 2400 and 2800 lie at 600 and 700 m, so the crossover takes up that stretch between
    // two straights.
    elements.Assign({MakeEvenElement(VPlanElement::STRAIGHT, 0, 2400),
                     MakeEvenElement(VPlanElement::SIDEWAY, 2400, 2800),
                     MakeEvenElement(VPlanElement::STRAIGHT, 2800, count - 1)},
                    count);
    // 10 m, 10.5 m, a run cut by the crossover at 600 m, a run on it, and one reaching the end.
    const VParameter acceleration =
        Runs(count, {{100, 110}, {200, 210.5}, {580, 650}, {660, 690}, {900, 999.75}});
    VOverstepList list;
    FindVerticalAccelerationOversteps(list, acceleration, coordinates, elements, VSituationTestWay::MakeKmsAtSpeed(160),
                                      10);
    ASSERT_EQ(list.GetCount(), 3u);
    // The run of exactly 10 m drops out because it must be longer than the shortest length. The
    // run from 580 m keeps only its 20 m before the crossover, and the last one is closed by the
    // end of the data.
    const double spans[][2] = {{200, 210.5}, {580, 600}, {900, 999.75}};
    for (std::size_t k = 0; k < 3; ++k)
    {
        const VBasicOverstep& overstep = *list.GetItem(k);
        EXPECT_EQ(overstep.GetType(), VAccelerationVerticalOverstep::TYPE) << k;
        // The tolerance allows an end to be off by two frames of 0.25 m.
        EXPECT_NEAR(overstep.GetStart(), spans[k][0], 0.6) << k;
        EXPECT_NEAR(overstep.GetEnd(), spans[k][1], 0.6) << k;
    }

    // At 140 km/h the norm does not apply.
    VOverstepList slow;
    FindVerticalAccelerationOversteps(slow, acceleration, coordinates, elements, VSituationTestWay::MakeKmsAtSpeed(140),
                                      10);
    EXPECT_EQ(slow.GetCount(), 0u);
}

} // namespace
