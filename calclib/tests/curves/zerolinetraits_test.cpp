/*
 * Checks which points of a zero line are zeroed, merged or removed by the base, plan and level
 * traits, and tests the small geometry helpers on their own. A line is a list of (x, value) points
 * that ClearInsignificant and Simplify edit in place, so the cases compare both the answer and the
 * resulting list, often against a copy taken before the call. Speeds, a passport and scoped
 * options move the limits or switch single checks off, which lets a case pin down one check at a
 * time. Where several checks could remove the same element, the captured log text tells which one
 * decided. Many inputs come in pairs lying just on either side of a limit, so their numbers cannot
 * be rounded freely.
 */
#include "calclib/curves/zerolinetraits.h"

#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include "baselib/math/piecewise.h"
#include "baselib/math/trackformulas.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace {

using VPoints = VZeroLineTraits::VPoints;
using VSamples = VZeroLineTraits::VSamples;

// The two speeds lie on either side of 140 km/h, the bound at which the plan limits change: 140
// itself still belongs with Slow.
const VSpeeds Slow(120, 80);
const VSpeeds Fast(160, 90);
// An empty list stands for a line without a passport; the two points of Passport make the argument
// non-empty, which is what lowers the limits in the cases below.
const VPoints NoPassport;
const VPoints Passport{{0, 0}, {100, 0}};

// Drops x, for the cases where only the values are of interest.
std::vector<double> ValuesOf(const VPoints& points)
{
    std::vector<double> values;
    for (const point_t& p : points)
        values.push_back(p.value);
    return values;
}

// Points at x 0, 10, 20, ... with the values.
VPoints Spaced(const std::vector<double>& values)
{
    VPoints points;
    for (double value : values)
        points.push_back({10.0 * static_cast<double>(points.size()), value});
    return points;
}

// `count` samples evenly over [from, to], the ends included.
VSamples Samples(double from, double to, std::size_t count, double value)
{
    VSamples samples;
    for (std::size_t i = 0; i < count; ++i)
        samples.push_back({from + (to - from) * static_cast<double>(i) / static_cast<double>(count - 1), value});
    return samples;
}

// Curvature here is 50000 / radius, so 500 m gives 100; the result is the matching alignment
// value, as read by plan traits made with true.
double RichOfRadius(double radius)
{
    return CurvatureToRich(50000 / radius);
}

// Both texts must be found in the same log line. The part between them is left open, so a computed
// number there need not be repeated in the test; an empty end matches any line with the right
// beginning.
bool LogHas(const VDebugLogCapture& log, const std::wstring& begin, const std::wstring& end)
{
    for (const std::wstring& line : log.Lines())
        if (line.starts_with(begin) && line.ends_with(end))
            return true;
    return false;
}

} // namespace

TEST(ZeroLineTraits, AnswersOfTheKinds)
{
    const VZeroLineTraits base;
    const VZeroLineTraitsPlan plan(true);
    const VZeroLineTraitsLevel level;
    // The braced list needs a single element type to be deduced, hence the casts of the two
    // derived pointers.
    for (const VZeroLineTraits* traits : {&base, static_cast<const VZeroLineTraits*>(&plan),
                                          static_cast<const VZeroLineTraits*>(&level)})
    {
        EXPECT_EQ(traits->GetMinTransitionSlope(), 0.005);
        EXPECT_EQ(traits->GetMaxTransitionSlope(), 50);
        EXPECT_EQ(traits->GetMinTransitionLength(), 10);
        EXPECT_EQ(traits->GetMinArcLength(), 10);
    }
    EXPECT_EQ(base.GetTransitionWeight(), 1.0);
    EXPECT_EQ(plan.GetTransitionWeight(), 1.0);
    EXPECT_EQ(level.GetTransitionWeight(), 1.5);
    EXPECT_EQ(level.minTransitionLevel, 10.0);

    // The base decides nothing, however small the values; the level kind never warns.
    VPoints points = Spaced({0, 1, 1, 0, 0, 0});
    const VPoints before = points;
    // The samples stand at 100 while the line never rises above 1, so the false answers of
    // CheckDeviation below do not come from a good fit.
    const VSamples away = Samples(0, 50, 51, 100);
    EXPECT_FALSE(base.ClearInsignificant(points, away, Fast, true));
    EXPECT_FALSE(base.Simplify(points, away, Fast, NoPassport, false));
    EXPECT_FALSE(base.CheckDeviation(points, away));
    EXPECT_FALSE(level.CheckDeviation(points, away));
    EXPECT_EQ(points, before);
}

TEST(ZeroLineTraits, TrimZeroEndsKeepsFourPoints)
{
    struct VCase
    {
        std::vector<double> values;
        std::vector<double> expected;
    };
    // One zero is kept at each end and trimming stops at four points, so seven zeros come out as
    // four. The zero between 5 and -5 is not at an end and stays.
    const std::vector<VCase> cases = {
        {{0, 0, 0, 5, 5, 0, 0}, {0, 5, 5, 0}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 5, 5, 0, 0}, {0, 5, 5, 0}},
        {{0, 5, 0, -5, 0}, {0, 5, 0, -5, 0}},
    };
    for (const VCase& c : cases)
    {
        VPoints points = Spaced(c.values);
        TrimZeroEnds(points);
        EXPECT_EQ(ValuesOf(points), c.expected) << c.values.size() << " points";
    }
    // The first kept point is the one before the first element off zero.
    VPoints points = Spaced({0, 0, 0, 5, 5, 0, 0});
    TrimZeroEnds(points);
    // Of the seven points, indices 2 to 5 are left, hence x from 20 to 50.
    EXPECT_EQ(points.front().x, 20);
    EXPECT_EQ(points.back().x, 50);
}

TEST(ZeroLineTraits, ExtendEndsKeepsTheEndValues)
{
    // One point is added 1000 beyond each end with the value of that end, so the line goes on
    // level instead of following its slope.
    VPoints rising{{100, 3}, {200, 7}};
    ExtendEnds(rising, 1000);
    EXPECT_EQ(rising, (VPoints{{-900, 3}, {100, 3}, {200, 7}, {1200, 7}}));

    // With x falling along the list, outward is the other way round: the first end moves up from
    // 200 to 1200, the last one down from 100 to -900.
    VPoints falling{{200, 3}, {100, 7}};
    ExtendEnds(falling, 1000);
    EXPECT_EQ(falling, (VPoints{{1200, 3}, {200, 3}, {100, 7}, {-900, 7}}));

    VPoints empty;
    ExtendEnds(empty, 1000);
    EXPECT_TRUE(empty.empty());
}

TEST(ZeroLineTraits, AreasBetweenLines)
{
    // The lines are x and -x, so they are 2x apart. A signed integral over [-1, 1] would cancel to
    // 0, which is why the crossing has to split the interval.
    const VLineEquation rising = VLineEquation::FromTwoPoints({0, 0}, {1, 1});
    const VLineEquation falling = VLineEquation::FromTwoPoints({0, 0}, {1, -1});
    // Crossing in the middle: both lobes of area 1 count.
    EXPECT_DOUBLE_EQ(AreaBetweenLines(rising, falling, VInterval(-1, 1, true, true)), 2);
    // Crossing outside the interval: the integral of 2x over [1, 2].
    EXPECT_DOUBLE_EQ(AreaBetweenLines(rising, falling, VInterval(1, 2, true, true)), 3);
    EXPECT_DOUBLE_EQ(AreaBetweenLines(VLineEquation::Horizontal(1), VLineEquation::Horizontal(3),
                                      VInterval(0, 2, true, true)),
                     4);
    EXPECT_EQ(AreaBetweenLines(rising, falling, VInterval(1, 1, true, true)), 0);

    // All four points lie on 0.2x + 1, so the regression line runs through them and no area is
    // left but rounding.
    EXPECT_NEAR(AreaToRegressionLine({0, 1}, {10, 3}, {25, 6}, {40, 9}), 0, 1e-9);
    // Regression line 0.4x - 1: lobes 1.25 + 11.25, 7.5 + 7.5, 11.25 + 1.25.
    EXPECT_NEAR(AreaToRegressionLine({0, 0}, {10, 0}, {20, 10}, {30, 10}), 40, 1e-9);
    // A vertical step adds no area of its own.
    EXPECT_NEAR(AreaToRegressionLine({0, 0}, {10, 0}, {10, 10}, {20, 10}),
                AreaToRegressionLine({0, 0}, {10, 0}, {10 + 1e-12, 10}, {20, 10}), 1e-6);
}

TEST(ZeroLineTraitsPlan, ClearInsignificantByThreshold)
{
    struct VCase
    {
        bool richValues;
        VSpeeds speeds;
        bool largeRadii;
        double value;
        // The expected answer of the call, which is not the same as a value having moved: at 160
        // km/h a curvature of 4 is above 3.846 and is kept, yet the answer is true. It is false
        // where the threshold is negative.
        bool changed;
        double kept;
    };
    // Thresholds: curvatures 3.846 above 140 km/h (3.333 with large radii), negative at 140 and
    // below; alignment values 10 / 1.40174 = 7.134 at 120 km/h.
    const std::vector<VCase> cases = {
        {false, Slow, false, 4, false, 4},     {false, VSpeeds(140, 90), false, 0.5, false, 0.5},
        {false, Fast, false, 4, true, 4},      {false, Fast, false, 3.85, true, 3.85},
        {false, Fast, false, 3.84, true, 0},   {false, Fast, true, 3.4, true, 3.4},
        {true, Slow, false, 4, true, 0},       {true, Slow, false, 7.13, true, 0},
        {true, Slow, false, 7.14, true, 7.14},
    };
    for (const VCase& c : cases)
    {
        const VZeroLineTraitsPlan traits(c.richValues);
        // Five points are the least that work here, since a list of four is left alone, as the end
        // of the test checks.
        VPoints points{{0, 0}, {10, c.value}, {20, c.value}, {30, 0}, {40, 0}};
        EXPECT_EQ(traits.ClearInsignificant(points, {}, c.speeds, c.largeRadii), c.changed)
            << c.richValues << " " << c.speeds.GetMaxSpeed() << " " << c.value;
        EXPECT_EQ(ValuesOf(points), (std::vector<double>{0, c.kept, c.kept, 0, 0})) << c.value;
    }
    // Four points make up a single element, and it is kept though its value is only 1.
    VPoints four{{0, 0}, {10, 1}, {20, 1}, {30, 0}};
    EXPECT_FALSE(VZeroLineTraitsPlan(true).ClearInsignificant(four, {}, Fast, false));
    EXPECT_EQ(four[1].value, 1);
}

TEST(ZeroLineTraitsPlan, MinimumTurnAngle)
{
    struct VCase
    {
        VSpeeds speeds;
        bool passport;
        int minutes;
    };
    // A passport lowers the limit to 0.7 of its value, 20' to 14' and 40' to 28'. At exactly 140
    // km/h the larger limit still holds.
    for (const VCase& c : std::vector<VCase>{{Fast, false, 20}, {Fast, true, 14}, {VSpeeds(140, 90), false, 40},
                                             {Slow, true, 28}})
        EXPECT_DOUBLE_EQ(VZeroLineTraitsPlan::GetMinTurnAngle(c.speeds, c.passport).GetRadians(),
                         c.minutes / 60.0 * std::numbers::pi / 180)
            << c.minutes;
    // A plain number does not depend on the conversion used in the loop: 14 / 60 · π / 180 =
    // 0.0040724.
    EXPECT_NEAR(VZeroLineTraitsPlan::GetMinTurnAngle(Fast, true).GetRadians(), 0.0040724, 1e-7);
}

TEST(ZeroLineTraitsPlan, SimplifyByTurnAngle)
{
    const VZeroLineTraitsPlan traits(false);
    {
        // Two mirror transitions of 0.5 over 10 m, each turning 7': the one nearer the start goes.
        VDebugLogCapture log;
        VPoints points{{0, 0}, {100, 0}, {110, 1}, {210, 1}, {220, 0}, {320, 0}};
        // One transition goes per call: the equally small one at 210 to 220 is still there
        // afterwards. The merged arc takes the mean weighted by length, here 100 m at 0 and 100 m
        // at 1, which gives 0.5.
        EXPECT_TRUE(traits.Simplify(points, {}, Fast, NoPassport, false));
        EXPECT_EQ(points, (VPoints{{0, 0.5}, {210, 0.5}, {220, 0}, {320, 0}}));
        EXPECT_TRUE(LogHas(log, L"Изменение угла поворота меньше порога. 7'", L". Переходная может быть удалена."));
        // Of different angles the smaller goes, wherever it lies.
        points = {{0, 0}, {100, 0}, {110, 1}, {210, 1}, {220, 0.2}, {320, 0.2}};
        // The step of 0.8 turns about 5.6' against 7' for the step of 1. The arcs at 1 and 0.2 are
        // both 100 m long, so they meet at 0.6.
        EXPECT_TRUE(traits.Simplify(points, {}, Fast, NoPassport, false));
        EXPECT_EQ(points, (VPoints{{0, 0}, {100, 0}, {110, 0.6}, {320, 0.6}}));
    }
    {
        // Large transitions stay; the short arc inside the ramp from 0 to 100 turns too little.
        VDebugLogCapture log;
        VPoints points{{0, 0}, {100, 0}, {200, 50}, {210, 50}, {310, 100}, {400, 100}, {500, 0}};
        // Both ends of the arc go, 200 and 210, and one ramp then runs straight from 100 to 310.
        // The second call below finds nothing more to remove and leaves the list alone.
        EXPECT_TRUE(traits.Simplify(points, {}, Fast, NoPassport, false));
        EXPECT_EQ(points, (VPoints{{0, 0}, {100, 0}, {310, 100}, {400, 100}, {500, 0}}));
        EXPECT_TRUE(LogHas(log, L"Изменение угла поворота меньше порога. ", L". Круговая может быть удалена."));
        EXPECT_FALSE(traits.Simplify(points, {}, Fast, NoPassport, false));
    }
    {
        // In alignment values the same transitions of curvature 2.4 turn 17': they go against
        // 20' but stay against 14' with a passport.
        const VZeroLineTraitsPlan rich(true);
        const double value = CurvatureToRich(2.4);
        VPoints points{{0, 0}, {100, 0}, {110, value}, {210, value}, {220, 0}, {320, 0}};
        // For a step of 1, merging two arcs of 100 m at their mean shifts each by 0.5, which is 50
        // + 50, and cuts two triangles of 1.25 from the 10 m between them: 102.5 in all. Times 2.4
        // and over 50000 that is 0.00492 rad, or 17'.
        const double turn = 2.4 * 102.5 / 50000;
        // The turn has to lie between the two limits, 0.00407 and 0.00582 rad, or the calls below
        // would not tell a line with a passport from one without. If the limits move, the test
        // stops here.
        ASSERT_GT(turn, VZeroLineTraitsPlan::GetMinTurnAngle(Fast, true).GetRadians());
        ASSERT_LT(turn, VZeroLineTraitsPlan::GetMinTurnAngle(Fast, false).GetRadians());
        // Simplify edits its argument, so each of the two calls gets a list of its own.
        VPoints withPassport = points;
        EXPECT_FALSE(rich.Simplify(withPassport, {}, Fast, Passport, false));
        EXPECT_EQ(withPassport, points);
        EXPECT_TRUE(rich.Simplify(points, {}, Fast, NoPassport, false));
        EXPECT_EQ(points.size(), 4u);
    }
}

TEST(ZeroLineTraitsPlan, SimplifyByRadii)
{
    // With the angle check off, radii and lengths decide instead of turn angles.
    const VScopedDetectOption byRadius(L"ZERO_LINE_CHECK_ANGLE", L"Нет");
    const VZeroLineTraitsPlan traits(true);
    struct VCase
    {
        double radius1;
        double radius2;
        double length;
        bool merged;
    };
    // Limits: 10 % below 650 m with both parts over 40 m, else 20 % for such short parts.
    for (const VCase& c : std::vector<VCase>{{600, 640, 50, true}, {600, 700, 50, false}, {600, 700, 30, true}})
    {
        const double a = RichOfRadius(c.radius1);
        const double b = RichOfRadius(c.radius2);
        VPoints points{{0, a}, {c.length, a}, {c.length + 10, b}, {2 * c.length + 10, b}, {2 * c.length + 60, 0}};
        const VPoints before = points;
        EXPECT_EQ(traits.Simplify(points, {}, Fast, NoPassport, false), c.merged) << c.radius2 << " " << c.length;
        if (!c.merged)
        {
            EXPECT_EQ(points, before);
            continue;
        }
        ASSERT_EQ(points.size(), 3u);
        // Both parts are equally long, so the weighted mean is the plain one. It is taken of the
        // alignment values, not of the radii.
        EXPECT_NEAR(points[0].value, (a + b) / 2, 1e-9);
        EXPECT_EQ(points[0].value, points[1].value);
        EXPECT_EQ(points[1].x, 2 * c.length + 10);
    }
    // A 10 m step inside a ramp goes, but not with a passport, where only steps below 5 m go.
    const VPoints step{{0, 0}, {100, 10}, {110, 10}, {200, 20}, {300, 20}};
    VPoints points = step;
    // Order matters: this call must leave the list untouched, because the next one continues with
    // the same points.
    EXPECT_FALSE(traits.Simplify(points, {}, Fast, Passport, false));
    EXPECT_EQ(points, step);
    EXPECT_TRUE(traits.Simplify(points, {}, Fast, NoPassport, false));
    EXPECT_EQ(points, (VPoints{{0, 0}, {200, 20}, {300, 20}}));
}

TEST(ZeroLineTraitsPlan, CheckDeviationWarnsOfAMissedRadius)
{
    const VZeroLineTraitsPlan traits(false);
    const VPoints points{{0, 0}, {100, 0}, {200, 50}, {300, 50}, {400, 0}};
    std::vector<VPlanePoint> nodes;
    for (const point_t& p : points)
        nodes.push_back({p.x, p.value});
    // The samples are read from the very polyline being checked, so any deviation found would come
    // from the check itself.
    const VPiecewiseLinear line(nodes, true);
    VSamples onLine;
    for (double x = 0; x <= 400; x += 1)
        onLine.push_back({x, line.GetValue(x)});
    EXPECT_FALSE(traits.CheckDeviation(points, onLine));
    // With no samples, or with a line of one point, there is nothing to compare and the answer is
    // no warning.
    EXPECT_FALSE(traits.CheckDeviation(points, {}));
    EXPECT_FALSE(traits.CheckDeviation({{0, 0}}, onLine));

    // 10 over 100 m: 10 · 101 · 100 / 101 / 50000 rad = 1.15°; 1 gives 0.11°.
    const VPoints straight{{-500, 0}, {500, 0}};
    EXPECT_FALSE(traits.CheckDeviation(straight, Samples(0, 100, 101, 1)));
    VDebugLogCapture log;
    EXPECT_TRUE(traits.CheckDeviation(straight, Samples(0, 100, 101, 10)));
    EXPECT_TRUE(log.Contains(L"Отклонение кривизны от нулевой линии на 1.15. Возможно пропущен радиус."));
    // Beyond its last point the line keeps its end value rather than going on rising.
    EXPECT_FALSE(traits.CheckDeviation({{0, 0}, {10, 5}}, Samples(10, 810, 81, 5)));
    // Vertical steps up to 50 at x 0 and down at x 100: the arc between them stays at 50, so
    // samples on the stepped line do not deviate from it.
    const VPoints steps{{-100, 0}, {0, 0}, {0, 50}, {100, 50}, {100, 0}, {200, 0}};
    VSamples onSteps;
    // The line has two values at x 0 and at x 100, a sample only one: 50 is taken at 0, and 0 at
    // 100.
    for (double x = -50; x <= 250; x += 1)
        onSteps.push_back({x, x >= 0 && x < 100 ? 50.0 : 0.0});
    EXPECT_FALSE(traits.CheckDeviation(steps, onSteps));
}

TEST(ZeroLineTraitsLevel, SimplifyMergesSmallTransitions)
{
    const VZeroLineTraitsLevel traits;
    const VPoints ramp40to45{{0, 0}, {30, 40}, {80, 40}, {90, 45}, {140, 45}, {170, 0}};
    {
        VDebugLogCapture log;
        VPoints points = ramp40to45;
        // The arcs at 40 and 45 are both 50 m long, hence 42.5. The outer ramps keep their feet at
        // 0 and 170 and only change their slope.
        EXPECT_TRUE(traits.Simplify(points, {}, Fast, NoPassport, true));
        EXPECT_EQ(points, (VPoints{{0, 0}, {30, 42.5}, {140, 42.5}, {170, 0}}));
        EXPECT_TRUE(log.Contains(L"Изменение возвышения меньше порога: 5.00. Переходная может быть удалена."));
    }
    // A passport at high speed lowers the limit to 5 mm.
    const VScopedDetectOption noArea(L"ZERO_LINE_CHECK_DIFF_LEVEL", L"Нет");
    VPoints points = ramp40to45;
    // The limit is exclusive: a step of exactly 5 is not below 5 and stays.
    EXPECT_FALSE(traits.Simplify(points, {}, Fast, Passport, true));
    EXPECT_EQ(points, ramp40to45);

    // From 8 to 12 the radius checks decide: on one radius a step with one short side goes
    // (4 mm · 55 m before it, 4 mm · 515 m after it).
    const VPoints ramp8to12{{0, 0}, {30, 8}, {80, 8}, {90, 12}, {600, 12}, {630, 0}};
    const VSamples oneRadius = Samples(0, 630, 631, 50);
    points = ramp8to12;
    // The last argument skips the radius checks. The same line and samples give the opposite
    // answer once it is false.
    EXPECT_FALSE(traits.Simplify(points, oneRadius, Fast, NoPassport, true));
    EXPECT_EQ(points, ramp8to12);
    VDebugLogCapture log;
    EXPECT_TRUE(traits.Simplify(points, oneRadius, Fast, NoPassport, false));
    ASSERT_EQ(points.size(), 4u);
    // The weights are the arc lengths, 50 m at 8 and 510 m at 12: 6520 / 560 = 11.64, close to the
    // level of the long arc.
    EXPECT_EQ(points[2], (point_t{600, (50 * 8 + 510 * 12) / 560.0}));
    EXPECT_EQ(points[1], (point_t{30, points[2].value}));
    EXPECT_TRUE(log.Contains(L"Различное возвышение на одном радиусе. Переходная может быть удалена."));
}

TEST(ZeroLineTraitsLevel, SimplifyByRadiiOfTheParts)
{
    // With the area check off, the merge can only be put down to the other checks; the log text
    // below names the radius check.
    const VScopedDetectOption noArea(L"ZERO_LINE_CHECK_DIFF_LEVEL", L"Нет");
    const VZeroLineTraitsLevel traits;
    const VPoints line{{0, 0}, {100, 30}, {200, 30}, {300, 60}, {400, 60}, {500, 0}};
    // Curvature 100 (R 500) up to 250, 50 (R 1000) after it.
    VSamples samples = Samples(0, 249, 250, 100);
    const VSamples after = Samples(250, 500, 251, 50);
    samples.insert(samples.end(), after.begin(), after.end());
    struct VCase
    {
        VSamples curvatures;
        bool merged;
    };
    VSamples swapped = samples;
    // Taking the value from 150 turns 100 into 50 and 50 into 100, so the level of 60 now lies on
    // the radius of 500 m.
    for (point_t& s : swapped)
        s.value = 150 - s.value;
    // The higher level on the larger radius is no transition; on the smaller radius it stays.
    for (const VCase& c : std::vector<VCase>{{samples, true}, {swapped, false}})
    {
        VDebugLogCapture log;
        VPoints points = line;
        EXPECT_EQ(traits.Simplify(points, c.curvatures, Slow, NoPassport, false), c.merged);
        EXPECT_EQ(points.size(), c.merged ? 4u : 6u);
        EXPECT_EQ(log.Contains(L"Большее возвышение на большем радиусе. Переходная может быть удалена."), c.merged);
    }
    const VScopedDetectOption noRadii(L"ZERO_LINE_CHECK_RADIUS_FOR_LEVEL", L"Нет");
    VPoints points = line;
    // These samples led to a merge above. With the setting off the line stays, even though the
    // argument does not skip the radius checks.
    EXPECT_FALSE(traits.Simplify(points, samples, Slow, NoPassport, false));
}

TEST(ZeroLineTraitsLevel, SimplifyRemovesStepsAndLowLines)
{
    const VZeroLineTraitsLevel traits;
    // A 5 m step inside a ramp close to its straight goes, while the area check is on.
    const VPoints step{{0, 0}, {20, 20}, {25, 20}, {45, 40}, {100, 40}, {130, 0}};
    VPoints points = step;
    {
        VDebugLogCapture log;
        EXPECT_TRUE(traits.Simplify(points, {}, Slow, NoPassport, true));
        EXPECT_EQ(points, (VPoints{{0, 0}, {45, 40}, {100, 40}, {130, 0}}));
        EXPECT_TRUE(LogHas(log, L"Элементы нулевой линии по уровню могут быть удалены. Площадь: ", L""));
    }
    {
        const VScopedDetectOption noArea(L"ZERO_LINE_CHECK_DIFF_LEVEL", L"Нет");
        points = step;
        EXPECT_FALSE(traits.Simplify(points, {}, Slow, NoPassport, true));
        EXPECT_EQ(points, step);
    }

    struct VCase
    {
        VPoints points;
        bool passport;
        bool cleared;
    };
    // Without a passport the limit lies between 9 and 9.5, with one between 5 and 7, and the sign
    // of the level does not matter. A low line is emptied, not set to zeros. An empty list answers
    // true as well, so a loop that repeats the call while it answers true needs its own stop for
    // an empty list.
    const std::vector<VCase> cases = {
        {{{0, 0}, {10, 9}, {20, 9}, {30, 0}}, false, true},
        {{{0, 0}, {10, -9}, {20, -9}, {30, 0}, {40, 0}}, false, true},
        {{{0, 0}, {10, 9.5}, {20, 9.5}, {30, 0}}, false, false},
        {{{0, 0}, {10, 7}, {20, 7}, {30, 0}}, true, false},
        {{{0, 0}, {10, 5}, {20, 5}, {30, 0}}, true, true},
        {{}, false, true},
    };
    for (const VCase& c : cases)
    {
        points = c.points;
        EXPECT_EQ(traits.Simplify(points, {}, Slow, c.passport ? Passport : NoPassport, true), c.cleared)
            << c.points.size() << " " << (c.points.empty() ? 0 : c.points[1].value);
        EXPECT_EQ(points, c.cleared ? VPoints{} : c.points);
    }
}

TEST(ZeroLineTraitsLevel, ClearInsignificantByDirections)
{
    const VZeroLineTraitsLevel traits;
    const VPoints line{{0, 0}, {10, 20}, {20, 30}, {50, 30}, {60, 0}};
    // Nine samples over [20, 50] with the given number agreeing with +30 mm.
    const auto directions = [](std::size_t count, std::size_t agreeing) {
        // Every sample starts at -1, against the element's +30; the first ones are then turned to
        // 1, up to the number asked for.
        VSamples samples = Samples(20, 50, count, -1);
        for (std::size_t i = 0; i < agreeing; ++i)
            samples[i].value = 1;
        // Outside the element, whatever they say.
        samples.push_back({15, -1});
        samples.push_back({55, -1});
        return samples;
    };
    VPoints points = line;
    // 2 of 9 samples agree, too small a share, so the arc from 20 to 50 is set to 0. The zero at
    // 60 then adds nothing after the one at 50 and is dropped, which leaves four points.
    EXPECT_TRUE(traits.ClearInsignificant(points, directions(9, 2), Fast, false));
    EXPECT_EQ(points, (VPoints{{0, 0}, {10, 20}, {20, 0}, {50, 0}}));
    // 3 of 9 agreeing samples are enough to keep the element. With only two samples in its range
    // it is kept even though neither agrees.
    for (const VSamples& kept : {directions(9, 3), directions(2, 0)})
    {
        points = line;
        EXPECT_FALSE(traits.ClearInsignificant(points, kept, Fast, false));
        EXPECT_EQ(points, line);
    }
    // Here too a list of four points is left as it is.
    VPoints four{{0, 0}, {10, 30}, {20, 30}, {30, 0}};
    EXPECT_FALSE(traits.ClearInsignificant(four, directions(9, 0), Fast, false));
    EXPECT_EQ(four[1].value, 30);
}

TEST(ZeroLineTraitsLevel, MeanRadiusBetween)
{
    // The 1000 at x 5 and 25 lies just outside [10, 20]; either one let in would push the mean far
    // above the 70 of 100, 60 and 50.
    const VSamples samples{{5, 1000}, {10, 100}, {15, 60}, {20, 50}, {25, 1000}};
    EXPECT_EQ(VZeroLineTraitsLevel::MeanRadiusBetween({}, {0, 0}, {100, 0}), 50000);
    // No sample lies in [30, 100], which gives the same answer as an empty list: 50000, the radius
    // of curvature 1.
    EXPECT_EQ(VZeroLineTraitsLevel::MeanRadiusBetween(samples, {30, 0}, {100, 0}), 50000);
    // Ends included, in either order: mean curvature 70.
    EXPECT_DOUBLE_EQ(VZeroLineTraitsLevel::MeanRadiusBetween(samples, {20, 0}, {10, 0}), 50000.0 / 70);
    // A mean curvature within ±1 stands for a straight.
    EXPECT_EQ(VZeroLineTraitsLevel::MeanRadiusBetween({{0, 0.5}}, {0, 0}, {0, 0}), 50000);
}

TEST(ZeroLineTraits, SettingsFromTheDebugFile)
{
    // The traits are made and asked inside the callback, where the three settings hold.
    ExpectWithDebugOptions("ZERO_LINE_TRAITS_DEBUG",
                           "LEVEL_TRANSITION_SKO_WEIGHT = 2.5\nZERO_LINE_MIN_ANGLE_HIGH_SPEEDS = 30\n"
                           "ZERO_LINE_LEVEL_DIFF_AREA = 0\n",
                           [] {
                               // Without the setting the level weight is 1.5, as checked in
                               // AnswersOfTheKinds.
                               EXPECT_EQ(VZeroLineTraitsLevel().GetTransitionWeight(), 2.5);
                               // The passport factor applies to a configured angle too: 30' · 0.7
                               // = 21'.
                               EXPECT_DOUBLE_EQ(VZeroLineTraitsPlan::GetMinTurnAngle(Fast, true).GetRadians(),
                                                21 / 60.0 * std::numbers::pi / 180);
                               // No area is below 0: the step inside the ramp stays.
                               VPoints points{{0, 0}, {20, 20}, {25, 20}, {45, 40}, {100, 40}, {130, 0}};
                               // This is the line that loses its step in
                               // SimplifyRemovesStepsAndLowLines, called with the same arguments,
                               // so only the area setting makes the difference.
                               EXPECT_FALSE(VZeroLineTraitsLevel().Simplify(points, {}, Slow, NoPassport, true));
                           });
}
