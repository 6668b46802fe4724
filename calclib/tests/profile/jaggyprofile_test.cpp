/*
 * Tests how vertical irregularities are computed from a profile and turned into oversteps.
 * BuildJaggyProfile subtracts from the profile its mean over a base that depends on speed, and
 * marks as corrupt the frames whose base reaches an excluded element. DetectJaggyProfileOversteps
 * cuts such irregularities into half-waves, and ClassifyJaggyProfileSpan rates a single span by
 * set speed, length and extreme value. The stages are tested separately on synthetic waves, so the
 * expected values follow from the formulas of the waves.
 */
#include "calclib/profile/jaggyprofile.h"

#include "calclib/aprinfo/speedcursor.h"
#include "calclib/oversteps/jaggyprofileoverstep.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/plan/planelement.h"
#include "calclib/profile/slope.h"
#include "calclib/tests/fixtures/plainparameters.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {


// The cast to a reference throws std::bad_cast if the item is of another type, so a wrong kind of
// overstep fails the test instead of being read. The callers assert the count first, which keeps
// the index in range.
const VJaggyProfileOverstep& JaggyAt(const VOverstepList& list, std::size_t index)
{
    return dynamic_cast<const VJaggyProfileOverstep&>(*list.GetItem(index));
}

TEST(JaggyProfileOverstepTest, SpansAreRatedByTheSetSpeedAndTheirLength)
{
    // The rows sit on both sides of the limits. At 180 km/h the same 65 mm is the lower degree
    // over 120 m and the higher one over 80 m; at 150 km/h 39.9 mm gives nothing, 40 mm the lower
    // degree and 70 mm the higher. Speeds of 140 and 251 km/h give nothing even for 200 mm, and
    // neither does a value or length that is not finite.
    const struct
    {
        const char* label;
        std::int32_t speed;
        double length;
        double value;
        const wchar_t* degree; // nullptr: no overstep
    } cases[] = {
        {"-65 mm over 120 m at 180 km/h", 180, 120, -65, L"В"},
        {"-65 mm over 80 m at 180 km/h", 180, 80, -65, L"П"},
        {"29.9 mm over 80 m at 180 km/h", 180, 80, 29.9, nullptr},
        {"90 mm over 100 m at 180 km/h", 180, 100, 90, L"П"},
        {"40 mm at 150 km/h", 150, 300, 40, L"В"},
        {"39.9 mm at 150 km/h", 150, 300, 39.9, nullptr},
        {"69.9 mm at 150 km/h", 150, 20, 69.9, L"В"},
        {"70 mm at 150 km/h", 150, 20, 70, L"П"},
        {"35 mm over 149 m at 220 km/h", 220, 149, 35, L"В"},
        {"69 mm over 150 m at 220 km/h", 220, 150, 69, L"В"},
        {"100 mm over 150 m at 250 km/h", 250, 150, 100, L"П"},
        {"at 140 km/h", 140, 80, 200, nullptr},
        {"at 251 km/h", 251, 80, 200, nullptr},
        {"without a set speed", 0, 80, 200, nullptr},
        {"an infinite value", 180, 80, std::numeric_limits<double>::infinity(), nullptr},
        {"an undefined value", 180, 80, std::numeric_limits<double>::quiet_NaN(), nullptr},
        {"an infinite length", 180, std::numeric_limits<double>::infinity(), 80, nullptr},
    };
    for (const auto& c : cases)
    {
        VOverstepList list;
        ClassifyJaggyProfileSpan(list, 1000, 1000 + c.length, 1040, c.value, 1.5,
                                 VSituationTestWay::MakeKmsAtSpeed(c.speed));
        // Rows without a degree end here, since there is no item to read.
        if (c.degree == nullptr)
        {
            EXPECT_EQ(list.GetCount(), 0u) << c.label;
            continue;
        }
        ASSERT_EQ(list.GetCount(), 1u) << c.label;
        const VJaggyProfileOverstep& overstep = JaggyAt(list, 0);
        EXPECT_EQ(overstep.GetDegreeText(), c.degree) << c.label;
        // The std::wstring makes this a comparison of text; two bare pointers would compare
        // addresses.
        EXPECT_EQ(overstep.GetJaggyDegree(), c.degree == std::wstring(L"В") ? 1 : 2) << c.label;
        // The general degree stays 0 for both ratings; the rating itself is held by the jaggy
        // degree.
        EXPECT_EQ(overstep.GetDegree(), 0u) << c.label;
        EXPECT_EQ(overstep.GetValue(), c.value) << c.label;
        EXPECT_EQ(overstep.GetLength(), c.length) << c.label;
        EXPECT_EQ(overstep.GetAbsCoordExact(), 1040) << c.label;
        EXPECT_EQ(overstep.GetOtvod(), 1.5) << c.label;
        EXPECT_EQ(overstep.GetType(), 10022u) << c.label;
    }
}

TEST(JaggyProfileOverstepTest, ABridgeAndASwitchAtTheExtremeAreCommentedInThatOrder)
{
    VAprinfo aprinfo = VSituationTestWay::MakeKmsAtSpeed(180);
    // The bridge covers 600 to 630 m and the switch stands at 610 m, so the extreme at 610.4 m
    // belongs to both.
    aprinfo.bridgeList.Add(VSituationTestWay::IndexRecord<VAprinfoIndexRecord>(600, 630, 1));
    aprinfo.switchList.Add(VAprinfoSwitchRecord(1, 1, 610, L"12", L"1/11", 1));
    VOverstepList list;
    ClassifyJaggyProfileSpan(list, 570, 650, 610.4, -61, 2.25, aprinfo);
    ASSERT_EQ(list.GetCount(), 1u);
    const VJaggyProfileOverstep& overstep = JaggyAt(list, 0);
    EXPECT_TRUE(overstep.IsAtBridge());
    EXPECT_TRUE(overstep.IsAtSwitch());
    EXPECT_FALSE(overstep.IsAtStation());
    EXPECT_EQ(overstep.WriteComments(), L"[мост] [стрелка]");
    EXPECT_EQ(overstep.GetDescription(), L"П [мост] [стрелка]");
    EXPECT_EQ(overstep.GetTypeText().substr(0, 11), L"Вертик.нер.");
    EXPECT_EQ(overstep.GetWayCoord().km, 12);

    // The second span has its extreme at 1610 m, away from both objects. Its comment is empty, but
    // the space after the degree remains in the description.
    VOverstepList plain;
    ClassifyJaggyProfileSpan(plain, 1570, 1690, 1610, 45, 1, aprinfo);
    ASSERT_EQ(plain.GetCount(), 1u);
    EXPECT_EQ(plain.GetItem(0)->GetDescription(), L"В ");
}

TEST(JaggyProfileOverstepTest, EveryHalfWaveIsFoundTheOneAtTheTripsEndIncluded)
{
    // 180 km/h: ramp base 40 m. A sine of 65 mm and 180 m period: half-waves of 90 m, degree 2;
    // the steepest slope over 40 m, at the zero crossings, is 2 · 65 · sin(40°) / 40.
    const std::size_t count = 3000; // 750 m: the last half-wave runs from 720 m to the last frame
    // The last frame lies at 749.75 m: eight whole half-waves end at 720 m and a ninth is cut off
    // after 29.75 m, which makes nine oversteps.
    const VCoordinateParameter coordinates = MakeEvenCoordinates(count);
    const VParameter jaggy = MakeEvenValues(count, [](double x) { return 65 * std::sin(std::numbers::pi * x / 90); });
    VOverstepList list;
    DetectJaggyProfileOversteps(list, jaggy, coordinates, VSituationTestWay::MakeKmsAtSpeed(180));
    ASSERT_EQ(list.GetCount(), 9u);
    // One metre is 2° of the wave, so 20 m on either side of a zero crossing is 40°. The height
    // changes there by 2 · 65 · 0.643 = 83.6 mm over 40 m, about 2.09 mm per metre.
    const double steepest = 2 * 65 * std::sin(40 * std::numbers::pi / 180) / 40;
    for (std::size_t k = 0; k < 8; ++k)
    {
        const VJaggyProfileOverstep& overstep = JaggyAt(list, k);
        const std::string label = "half-wave " + std::to_string(k);
        EXPECT_EQ(overstep.GetDegreeText(), L"П") << label;
        // Even half-waves are positive and odd ones negative; the value keeps the sign of the
        // extreme.
        EXPECT_NEAR(overstep.GetValue(), k % 2 == 0 ? 65 : -65, 0.01) << label;
        EXPECT_NEAR(overstep.GetAbsCoordExact(), 45 + 90 * double(k), 0.25) << label;
        EXPECT_NEAR(overstep.GetStart(), 90 * double(k), 0.5) << label;
        EXPECT_NEAR(overstep.GetEnd(), 90 * double(k + 1), 0.5) << label;
        EXPECT_NEAR(overstep.GetOtvod(), steepest, 0.01) << label;
    }
    // 30 m of the last half-wave reach 65 · sin(60°) = 56.3 mm: degree 1 on a span below 100 m.
    const VJaggyProfileOverstep& last = JaggyAt(list, 8);
    EXPECT_EQ(last.GetDegreeText(), L"В");
    EXPECT_NEAR(last.GetStart(), 720, 0.5);
    // No sign change closes this half-wave, so its end is the last coordinate.
    EXPECT_NEAR(last.GetEnd(), coordinates.GetItem(count - 1), 0.5);
    EXPECT_NEAR(last.GetValue(), 65 * std::sin(std::numbers::pi * 29.75 / 90), 0.01);
}

TEST(JaggyProfileOverstepTest, IrregularitiesThatNeverChangeSignGiveNothing)
{
    const std::size_t count = 2000;
    const VCoordinateParameter coordinates = MakeEvenCoordinates(count);
    for (double sign : {1.0, -1.0})
    {
        // The values stay between 60 and 100 mm in size, above the 40 mm that counts at 150 km/h.
        // The empty list is therefore due to the missing sign changes and not to small values.
        const VParameter jaggy = MakeEvenValues(count, [&](double x) { return sign * (80 + 20 * std::sin(x / 30)); });
        VOverstepList list;
        DetectJaggyProfileOversteps(list, jaggy, coordinates, VSituationTestWay::MakeKmsAtSpeed(150));
        EXPECT_EQ(list.GetCount(), 0u) << sign;
    }
}

TEST(JaggyProfileTest, TheBaseIsTheMeanOfTheSpeedBasesOverTwentyMetres)
{
    VAprinfo aprinfo = VSituationTestWay::MakeKms();
    aprinfo.speedList.Add(VSituationTestWay::SpeedRecord(0, 1000, VSpeeds(130, 80)));
    aprinfo.speedList.Add(VSituationTestWay::SpeedRecord(1000, 2000, VSpeeds(180, 80)));
    VSpeedCursor speeds(aprinfo);
    // The mean takes 21 points one metre apart, from x - 10 to x + 10. At 989.5 the last point is
    // 999.5, still before the change; at 1010 the first is 1000, which already has the new speed.
    // At 1995 the points 1985 to 1999 have a base of 120 and 2000 to 2005 one of 60, giving 2160 /
    // 21 = 102.86.
    const struct
    {
        double x;
        double base;
    } cases[] = {
        {500, 70}, {1500, 120}, {989.5, 70}, {1010, 120},
        // 10 of the 21 metres before the change (990.5 to 999.5), 11 after it.
        {1000.5, (10 * 70.0 + 11 * 120.0) / 21},
        // Beyond the speeds: the base of no speed.
        {2500, 60}, {1995, (15 * 120.0 + 6 * 60.0) / 21},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetJaggyProfileBase(speeds, c.x), c.base) << c.x;
}

TEST(JaggyProfileTest, TheProfileLosesItsMeanOverTheBase)
{
    // A profile rising 3 cm per 100 m with a 2 cm wave as long as the base: the irregularities
    // keep the wave, in mm, wherever the whole base lies inside the trip.
    const std::size_t count = 4000; // 1000 m
    const VCoordinateParameter coordinates = MakeEvenCoordinates(count);
    VPlanElemList elements;
    // With neither plan elements nor slopes nothing is excluded, so no frame may be corrupt.
    elements.Assign({}, count);
    const VSlopeList slopes;
    for (std::int32_t speed : {0, 180})
    {
        const double base = speed == 0 ? 60 : 120;
        // A mean over a centred base equals the height of a straight line at its middle and is 0
        // for a wave of exactly that length. Subtracting it removes 5 + 0.03x and leaves the wave,
        // 2 cm in the profile and 20 mm in the result.
        VParameter profile = MakeEvenValues(
            count, [&](double x) { return 5 + 0.03 * x + 2 * std::sin(2 * std::numbers::pi * x / base); });
        VParameter jaggy;
        BuildJaggyProfile(profile, coordinates, elements, slopes, VSituationTestWay::MakeKmsAtSpeed(speed), true,
                          jaggy);
        ASSERT_EQ(jaggy.GetCount(), count);
        // The profile must come back with its mean caching off, although the computation needs
        // means of it.
        EXPECT_FALSE(profile.IsMeanCaching());
        double worst = 0;
        for (std::size_t i = 0; i < count; ++i)
        {
            const double x = coordinates.GetItem(i);
            // Near the ends the base is cut short and the line no longer cancels. For a base of 60
            // m the comparison covers 31 to 969 m, for 120 m it covers 61 to 939 m.
            if (x > base / 2 + 1 && x < 999 - base / 2)
                worst = std::max(worst, std::fabs(jaggy.GetItem(i) - 20 * std::sin(2 * std::numbers::pi * x / base)));
            ASSERT_FALSE(jaggy.IsCorrupt(i)) << speed << " km/h, frame " << i;
        }
        EXPECT_LT(worst, 0.2) << speed << " km/h";
    }
}

// Builds a slope whose frame indexes and coordinates agree. The division by the frame step is
// truncated, so from and to should be multiples of the step: 999.75 m gives frame 3999.
VSlope Slope(double from, double to, bool curve)
{
    VSlope slope;
    slope.startIndex = static_cast<std::uint64_t>(from / EVEN_FRAME_STEP);
    slope.endIndex = static_cast<std::uint64_t>(to / EVEN_FRAME_STEP);
    slope.start.coordinate = from;
    slope.end.coordinate = to;
    slope.curve = curve;
    return slope;
}

TEST(JaggyProfileTest, FramesNearSideTracksAndVerticalCurvesAreZeroAndCorrupt)
{
    // Without a set speed the base is 60 m: a frame within 30 m of an element reaches it.
    const std::size_t count = 4000; // 1000 m
    const VCoordinateParameter coordinates = MakeEvenCoordinates(count);
    VPlanElemList elements;
    // Frames 2800 to 3000 are the side track from 700 to 750 m.
    elements.Assign({MakeEvenElement(VPlanElement::STRAIGHT, 0, 2800),
                     MakeEvenElement(VPlanElement::SIDEWAY, 2800, 3000),
                     MakeEvenElement(VPlanElement::STRAIGHT, 3000, count - 1)},
                    count);
    VSlopeList slopes;
    slopes.Assign({Slope(0, 300, false), Slope(300, 400, true), Slope(400, 999.75, false)}, count);
    const auto profileAt = [](double x) { return 3 + std::sin(x / 7); };
    // The probes lie just inside and just outside the 30 m reach: 270.25 m is 29.75 m before the
    // curve, 269.5 m is 30.5 m before it, and 779.5 m is 29.5 m after the side track. The point at
    // 550 m is 150 m from both elements.
    const double nearCurve = 300 - 29.75;
    const double farFromCurve = 300 - 30.5;
    const double nearSideway = 750 + 29.5;
    const double between = 550;
    for (bool onCurves : {false, true})
    {
        VParameter profile = MakeEvenValues(count, profileAt);
        VParameter jaggy;
        BuildJaggyProfile(profile, coordinates, elements, slopes, VSituationTestWay::MakeKmsAtSpeed(0), onCurves,
                          jaggy);
        const std::string label = onCurves ? "on curves" : "off curves";
        // The flag decides only about vertical curves: with it set, the frame near the curve keeps
        // its value. The frame near the side track is excluded in both passes.
        EXPECT_EQ(jaggy.IsCorrupt(EvenFrameAt(nearCurve)), !onCurves) << label;
        EXPECT_EQ(jaggy.GetItem(EvenFrameAt(nearCurve)) != 0, onCurves) << label;
        EXPECT_FALSE(jaggy.IsCorrupt(EvenFrameAt(farFromCurve))) << label;
        EXPECT_TRUE(jaggy.IsCorrupt(EvenFrameAt(nearSideway))) << label;
        EXPECT_EQ(jaggy.GetItem(EvenFrameAt(nearSideway)), 0) << label;
        EXPECT_FALSE(jaggy.IsCorrupt(EvenFrameAt(between))) << label;
        EXPECT_NE(jaggy.GetItem(EvenFrameAt(between)), 0) << label;
    }
}

} // namespace
