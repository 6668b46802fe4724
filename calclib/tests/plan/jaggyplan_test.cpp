#include "calclib/plan/jaggyplan.h"

#include "calclib/oversteps/jaggyplanoverstep.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/plan/planelement.h"
#include "calclib/tests/fixtures/plainparameters.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double ANGULAR_MINUTE = std::numbers::pi / 180 / 60;

const VJaggyPlanOverstep& JaggyAt(const VOverstepList& list, std::size_t index)
{
    return dynamic_cast<const VJaggyPlanOverstep&>(*list.GetItem(index));
}

// Half-sine waves one after another from 0 m, each of its signed amplitude (mm) and length (m).
struct VPlantedWave
{
    double amplitude;
    double length;
};

double PlantedAt(const std::vector<VPlantedWave>& waves, double x)
{
    double start = 0;
    for (const VPlantedWave& wave : waves)
    {
        if (x < start + wave.length)
            return wave.amplitude * std::sin(std::numbers::pi * (x - start) / wave.length);
        start += wave.length;
    }
    return waves.back().amplitude;
}

TEST(JaggyPlanOverstepTest, HalfWavesAreRatedByTheSetSpeedAndTheirLength)
{
    const struct
    {
        const char* label;
        std::int32_t speed;
        double length;
        double value;
        const wchar_t* degree; // nullptr: no overstep
    } cases[] = {
        {"60 mm, 90 m at 180 km/h", 180, 90, 60, L"П"},
        {"the same 110 m long", 180, 110, 60, L"В"},
        {"the same at 150 km/h", 150, 90, 60, L"П"},
        {"the same at 140 km/h", 140, 90, 60, nullptr},
        {"a trough of 60 mm keeps its sign", 180, 90, -60, L"П"},
        {"below degree 1 on a short wave at 180 km/h", 180, 90, 24.9, nullptr},
        {"150 m at 250 km/h", 250, 150, 89, L"В"},
        {"at 251 km/h", 251, 150, 200, nullptr},
        {"without a set speed", 0, 90, 200, nullptr},
        {"an infinite value", 180, 90, std::numeric_limits<double>::infinity(), nullptr},
        {"an undefined value", 180, 90, std::numeric_limits<double>::quiet_NaN(), nullptr},
    };
    for (const auto& c : cases)
    {
        VOverstepList list;
        ClassifyJaggyPlanWave(list, 1000, 1000 + c.length, 1040, c.value, 1.5,
                              VSituationTestWay::MakeKmsAtSpeed(c.speed));
        if (c.degree == nullptr)
        {
            EXPECT_EQ(list.GetCount(), 0u) << c.label;
            continue;
        }
        ASSERT_EQ(list.GetCount(), 1u) << c.label;
        const VJaggyPlanOverstep& overstep = JaggyAt(list, 0);
        EXPECT_EQ(overstep.GetDegreeText(), c.degree) << c.label;
        EXPECT_EQ(overstep.GetDegree(), 0u) << c.label;
        EXPECT_EQ(overstep.GetValue(), c.value) << c.label;
        EXPECT_EQ(overstep.GetLength(), c.length) << c.label;
        EXPECT_EQ(overstep.GetAbsCoordExact(), 1040) << c.label;
        EXPECT_EQ(overstep.GetType(), VJaggyPlanOverstep::TYPE) << c.label;
    }
}

TEST(JaggyPlanOverstepTest, PlacesAtTheEndsOrTheExtremeAreCommentedInTheirOrder)
{
    VAprinfo aprinfo = VSituationTestWay::MakeKmsAtSpeed(180);
    aprinfo.bridgeList.Add(VSituationTestWay::IndexRecord<VAprinfoIndexRecord>(600, 630, 1));
    aprinfo.switchList.Add(VAprinfoSwitchRecord(1, 1, 610, L"12", L"1/11", 1));
    ASSERT_TRUE(aprinfo.HasSwitch(610));
    ASSERT_EQ(aprinfo.GetPntCode(610), 0);

    // Only the extreme lies on the bridge and the switch; the ends lie off both.
    VOverstepList list;
    ClassifyJaggyPlanWave(list, 570, 660, 610.4, 61, 2.25, aprinfo);
    ASSERT_EQ(list.GetCount(), 1u);
    const VJaggyPlanOverstep& overstep = JaggyAt(list, 0);
    EXPECT_TRUE(overstep.IsAtBridge());
    EXPECT_TRUE(overstep.IsAtSwitch());
    EXPECT_FALSE(overstep.IsAtStation());
    EXPECT_EQ(overstep.WriteComments(), L"[мост] [стрелка]");
    EXPECT_EQ(overstep.GetDescription(), L"П [мост] [стрелка]");
    EXPECT_EQ(overstep.GetTypeText().substr(0, 10), L"Гориз.нер.");
    EXPECT_EQ(overstep.GetOtvod(), 2.25);
    EXPECT_EQ(overstep.GetWayCoord().km, 12);

    VOverstepList plain;
    ClassifyJaggyPlanWave(plain, 1570, 1660, 1610, 40, 1, aprinfo);
    ASSERT_EQ(plain.GetCount(), 1u);
    EXPECT_EQ(plain.GetItem(0)->GetDescription(), L"В ");
}

TEST(JaggyPlanOverstepTest, EveryClosedHalfWaveIsFoundWithItsExtremeAndSteepestSlope)
{
    // 180 km/h: ramp base 40 m. A sine of 60 mm and 180 m period: half-waves of 90 m, degree 2;
    // its steepest slope over 40 m, at the zero crossings, is 2 · 60 · sin(40°) / 40.
    const std::size_t count = 3000; // 750 m
    const VCoordinateParameter coordinates = MakeEvenCoordinates(count);
    const VParameter jaggy = MakeEvenValues(count, [](double x) { return 60 * std::sin(std::numbers::pi * x / 90); });
    const VParameter course = MakeEvenValues(count, [](double) { return 0.1; });
    VOverstepList list;
    FindJaggyPlanOversteps(list, jaggy, coordinates, course, VSituationTestWay::MakeKmsAtSpeed(180));

    // Half-waves close at 90, 180, ... 720 m; the one open at 750 m gives nothing.
    ASSERT_EQ(list.GetCount(), 8u);
    const double steepest = 2 * 60 * std::sin(40 * std::numbers::pi / 180) / 40;
    for (std::size_t k = 0; k < list.GetCount(); ++k)
    {
        const VJaggyPlanOverstep& overstep = JaggyAt(list, k);
        const std::string label = "half-wave " + std::to_string(k);
        EXPECT_EQ(overstep.GetDegreeText(), L"П") << label;
        EXPECT_NEAR(overstep.GetValue(), k % 2 == 0 ? 60 : -60, 0.01) << label;
        EXPECT_NEAR(overstep.GetAbsCoordExact(), 45 + 90 * double(k), 0.25) << label;
        EXPECT_NEAR(overstep.GetStart(), 90 * double(k), 0.5) << label;
        EXPECT_NEAR(overstep.GetEnd(), 90 * double(k + 1), 0.5) << label;
        EXPECT_NEAR(overstep.GetOtvod(), steepest, 0.01) << label;
    }
}

TEST(JaggyPlanOverstepTest, TurningAndUnclosedHalfWavesGiveNothing)
{
    // At 180 km/h: +60 mm over 90 m (degree 2), -20 mm (none), +60 mm over 110 m (degree 1),
    // -20 mm, +60 mm over 90 m while the course turns, -20 mm, and +60 mm to the end.
    const std::vector<VPlantedWave> waves = {{60, 90}, {-20, 90}, {60, 110}, {-20, 90},
                                             {60, 90}, {-20, 90}, {60, 200}};
    const double turnStart = 90 + 90 + 110 + 90;
    const std::size_t count = 3000;
    const VCoordinateParameter coordinates = MakeEvenCoordinates(count);
    const VParameter jaggy = MakeEvenValues(count, [&](double x) { return PlantedAt(waves, x); });
    const struct
    {
        const char* label;
        double turn; // angular minutes over the turning half-wave
        std::size_t found;
    } cases[] = {
        {"a turn of 19.9'", 19.9, 3},
        {"a turn of 20.1'", 20.1, 2},
        {"a turn of 25'", 25, 2},
    };
    for (const auto& c : cases)
    {
        const VParameter course = MakeEvenValues(count, [&](double x) {
            const double share = std::clamp((x - turnStart) / 90, 0.0, 1.0);
            return share * c.turn * ANGULAR_MINUTE;
        });
        VOverstepList list;
        FindJaggyPlanOversteps(list, jaggy, coordinates, course, VSituationTestWay::MakeKmsAtSpeed(180));
        ASSERT_EQ(list.GetCount(), c.found) << c.label;
        EXPECT_EQ(JaggyAt(list, 0).GetDegreeText(), L"П") << c.label;
        EXPECT_EQ(JaggyAt(list, 1).GetDegreeText(), L"В") << c.label;
        EXPECT_NEAR(JaggyAt(list, 1).GetLength(), 110, 0.5) << c.label;
    }
}

TEST(JaggyPlanOverstepTest, AnExtremeReachedAtTheClosingFrameKeepsItsCoordinate)
{
    // -30 mm to 100 m; 60 mm at 100 m closes that half-wave; the next one starts at 60 mm and falls
    // to 1 mm by 190 m, then -30 mm closes it. Its running maximum never changes from the value
    // of the closing frame before it, so its extreme stays placed at that frame: its start.
    const std::size_t count = 3000;
    const VCoordinateParameter coordinates = MakeEvenCoordinates(count);
    const VParameter jaggy = MakeEvenValues(count, [](double x) {
        if (x < 100)
            return -30.0;
        if (x == 100)
            return 60.0;
        return x <= 190 ? 60 - 59 * (x - 100.25) / 89.75 : -30.0;
    });
    const VParameter course = MakeEvenValues(count, [](double) { return 0.0; });
    VOverstepList list;
    FindJaggyPlanOversteps(list, jaggy, coordinates, course, VSituationTestWay::MakeKmsAtSpeed(180));
    ASSERT_EQ(list.GetCount(), 2u);
    const VJaggyPlanOverstep& falling = JaggyAt(list, 1);
    EXPECT_EQ(falling.GetDegreeText(), L"П");
    EXPECT_EQ(falling.GetValue(), 60);
    EXPECT_EQ(falling.GetStart(), 100);
    EXPECT_EQ(falling.GetAbsCoordExact(), 100);
    EXPECT_EQ(falling.GetEnd(), 190);
}

TEST(JaggyPlanTest, TheMeanIsTakenOverTheBaseOfTheSetSpeed)
{
    // An offset of 5 cm with a 2 cm wave as long as the base loses its mean and keeps the wave
    // (in mm) wherever the whole base lies inside the trip; over any other base it does not.
    const std::size_t count = 4000; // 1000 m
    const VCoordinateParameter coordinates = MakeEvenCoordinates(count);
    VPlanElemList elements;
    elements.Assign({}, count);
    const struct
    {
        std::int32_t speed;
        double base;
    } cases[] = {{0, 60}, {130, 70}, {150, 100}, {180, 120}, {220, 150}};
    for (const auto& c : cases)
    {
        const VAprinfo aprinfo = VSituationTestWay::MakeKmsAtSpeed(c.speed);
        EXPECT_EQ(GetJaggyPlanBase(aprinfo, 500), c.base) << c.speed;
        for (double wave : {c.base, c.base * 1.25})
        {
            VParameter offset =
                MakeEvenValues(count, [&](double x) { return 5 + 2 * std::sin(2 * std::numbers::pi * x / wave); });
            VParameter jaggy;
            BuildJaggyPlan(offset, coordinates, elements, aprinfo, false, jaggy);
            ASSERT_EQ(jaggy.GetCount(), count);
            EXPECT_FALSE(offset.IsMeanCaching());
            double worst = 0;
            for (std::size_t i = 0; i < count; ++i)
            {
                const double x = coordinates.GetItem(i);
                if (x > c.base / 2 + 1 && x < 999 - c.base / 2)
                    worst =
                        std::max(worst, std::fabs(jaggy.GetItem(i) - 20 * std::sin(2 * std::numbers::pi * x / wave)));
                ASSERT_FALSE(jaggy.IsCorrupt(i)) << c.speed << " km/h, frame " << i;
            }
            if (wave == c.base)
                EXPECT_LT(worst, 0.2) << c.speed << " km/h";
            else
                EXPECT_GT(worst, 1) << c.speed << " km/h";
        }
    }
}

TEST(JaggyPlanTest, TheBaseIsTheMeanOverTwentyOnePlacesEvenWhereBothEndsAgree)
{
    // A 10 m stretch of 130 km/h (base 70 m) inside 120 km/h (base 60 m): from 1005.5 m the places
    // 995.5 to 1015.5 m hold ten of the stretch, though both ends lie outside it.
    VAprinfo aprinfo = VSituationTestWay::MakeKms();
    aprinfo.speedList.Add(VSituationTestWay::SpeedRecord(0, 1000, VSpeeds(120, 80)));
    aprinfo.speedList.Add(VSituationTestWay::SpeedRecord(1000, 1010, VSpeeds(130, 80)));
    aprinfo.speedList.Add(VSituationTestWay::SpeedRecord(1010, VSituationTestWay::End, VSpeeds(120, 80)));
    EXPECT_NEAR(GetJaggyPlanBase(aprinfo, 1005.5), (10 * 70 + 11 * 60) / 21.0, 1e-9);
    EXPECT_EQ(GetJaggyPlanBase(aprinfo, 1500.5), 60);
}

TEST(JaggyPlanTest, FramesNearSideTracksAndCurvesAreLeftOutOutsideTheOffsetZeroUnflagged)
{
    // Without a set speed the base is 60 m: a frame within 30 m of an element reaches it.
    const std::size_t count = 4000; // 1000 m
    const VCoordinateParameter coordinates = MakeEvenCoordinates(count);
    VPlanElemList elements;
    elements.Assign(
        {MakeEvenElement(VPlanElement::STRAIGHT, 0, 1200), MakeEvenElement(VPlanElement::CIRCULAR_CURVE, 1200, 1600),
         MakeEvenElement(VPlanElement::STRAIGHT, 1600, 2800), MakeEvenElement(VPlanElement::SIDEWAY, 2800, 3000),
         MakeEvenElement(VPlanElement::STRAIGHT, 3000, count - 1)},
        count);
    // The offset is 0 over the first and the last 10 m.
    auto offsetAt = [](double x) { return x < 10 || x > 990 ? 0.0 : 3 + std::sin(x / 7); };
    const double nearCurve = 300 - 29;     // 30 m base half before the curve's start
    const double nearSideway = 750 + 29.5; // after the side track's end
    const double between = 550;            // more than 30 m from both
    for (bool onCurves : {false, true})
    {
        VParameter offset = MakeEvenValues(count, offsetAt);
        VParameter jaggy;
        BuildJaggyPlan(offset, coordinates, elements, VSituationTestWay::MakeKmsAtSpeed(0), onCurves, jaggy);
        const std::string label = onCurves ? "on curves" : "off curves";
        EXPECT_EQ(jaggy.IsCorrupt(EvenFrameAt(nearCurve)), !onCurves) << label;
        EXPECT_EQ(jaggy.GetItem(EvenFrameAt(nearCurve)) != 0, onCurves) << label;
        EXPECT_TRUE(jaggy.IsCorrupt(EvenFrameAt(nearSideway))) << label;
        EXPECT_EQ(jaggy.GetItem(EvenFrameAt(nearSideway)), 0) << label;
        EXPECT_FALSE(jaggy.IsCorrupt(EvenFrameAt(between))) << label;
        EXPECT_NE(jaggy.GetItem(EvenFrameAt(between)), 0) << label;
        for (double x : {0.0, 5.0, 995.0, 999.75})
        {
            EXPECT_EQ(jaggy.GetItem(EvenFrameAt(x)), 0) << label << ", " << x << " m";
            EXPECT_FALSE(jaggy.IsCorrupt(EvenFrameAt(x))) << label << ", " << x << " m";
        }
    }
}

} // namespace
