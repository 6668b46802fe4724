/*
 * Checks the calculations on single curve and zero-line records: the turning angle and label check
 * of a curve, what Clear resets, and the type and increment of a zero-line stretch. Most tests run
 * a table of cases through one method, with values placed at the limits where the result changes.
 * The records are filled directly in memory, so no file or store is involved.
 */
#include "calclib/aprinfo/curverecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<VAprinfoCrvLabel> Marks(const std::vector<std::pair<double, float>>& marks)
{
    std::vector<VAprinfoCrvLabel> labels;
    for (const auto& [coord, value] : marks)
    {
        VAprinfoCrvLabel& label = labels.emplace_back();
        label.coord = coord;
        label.value = value;
    }
    return labels;
}

TEST(CurveRecord, AngleIsGivenOrTheIntegralOfTheCurvature)
{
    // A nonzero angle is returned as it is, sign included; only 0 leads to the integral over the
    // labels. Row 1 has trapezoids of 25000 + 50000 + 25000 = 100000, and divided by 50000 that is
    // 2 radians or 114.59 degrees. Row 2 starts at 1000 with the same rule, since only distances
    // between labels count. One label or none spans no stretch and gives 0.
    const struct
    {
        double angle;
        std::vector<std::pair<double, float>> marks;
        double result;
    } cases[] = {
        {0, {{0, 0}, {100, 500}, {200, 500}, {300, 0}}, 114.59155902616465},
        {0, {{1000, 0}, {1050, 1000}, {1150, 1000}, {1200, 0}}, 3 * 57.29577951308232},
        {-30, {{0, 0}, {100, 500}, {200, 500}, {300, 0}}, -30},
        {0, {{0, 500}}, 0},
        {0, {}, 0},
    };
    for (const auto& c : cases)
    {
        VAprinfoPlanCurve curve;
        curve.angle = c.angle;
        curve.label = Marks(c.marks);
        EXPECT_DOUBLE_EQ(curve.GetAngle(), c.result) << c.angle << " " << c.marks.size();
    }
}

TEST(CurveRecord, CheckLabelsFindsOddCountAndDisorder)
{
    // The count is tested before the order: the row with 300, 100, 200 is wrong in both ways and
    // reports the odd number. Equal neighbouring coordinates are in order, and a curve without
    // labels has no finding.
    const struct
    {
        std::vector<std::pair<double, float>> marks;
        std::wstring finding;
    } cases[] = {
        {{}, L""},
        {{{0, 0}, {100, 500}, {200, 500}, {300, 0}}, L""},
        {{{0, 0}, {100, 500}, {100, 500}, {300, 0}}, L""},
        {{{0, 0}, {100, 500}, {300, 0}}, L"Нечетное число меток на кривой"},
        {{{300, 0}, {100, 500}, {200, 0}}, L"Нечетное число меток на кривой"},
        {{{0, 0}, {200, 500}, {100, 500}, {300, 0}}, L"Неверный порядок меток на кривой"},
    };
    for (const auto& c : cases)
    {
        VAprinfoLevelCurve curve;
        curve.label = Marks(c.marks);
        EXPECT_EQ(curve.CheckLabels(), c.finding) << c.marks.size();
    }
}

TEST(CurveRecord, ClearReturnsToANewCurve)
{
    VAprinfoPlanCurve plan;
    // The fields get values other than their defaults, so that a reset left out of Clear shows up.
    // The signature is the exception and must survive.
    plan.signature = 0xABECBD0F;
    plan.base = 1;
    plan.end = 2;
    plan.isThere = 1;
    plan.id = 55;
    plan.orientation = -1;
    plan.latStart = plan.latEnd = plan.longStart = plan.longEnd = 3;
    plan.angle = 10;
    plan.label = Marks({{0, 1}, {1, 1}});
    plan.radius.emplace_back();
    plan.Clear();
    EXPECT_EQ(plan.signature, 0xABECBD0Fu);
    EXPECT_EQ(plan.id, -1);
    EXPECT_EQ(plan.base, 0);
    EXPECT_EQ(plan.end, 0);
    EXPECT_EQ(plan.isThere, 0);
    EXPECT_EQ(plan.orientation, 0);
    EXPECT_EQ(plan.latStart + plan.latEnd + plan.longStart + plan.longEnd, 0);
    EXPECT_EQ(plan.angle, 0);
    EXPECT_TRUE(plan.label.empty());
    EXPECT_TRUE(plan.radius.empty());

    VAprinfoLevelCurve level;
    level.signature = 0xABECBD10;
    level.base = 1;
    level.end = 2;
    level.isThere = 1;
    level.id = 55;
    level.label = Marks({{0, 1}, {1, 1}});
    level.radius.emplace_back();
    level.Clear();
    EXPECT_EQ(level.signature, 0xABECBD10u);
    // Unlike the plan curve, whose id goes back to -1, so code that reuses a cleared level curve
    // must set the id itself.
    EXPECT_EQ(level.id, 55) << "a level curve keeps its id";
    EXPECT_EQ(level.base + level.end, 0);
    EXPECT_EQ(level.isThere, 0);
    EXPECT_TRUE(level.label.empty());
    EXPECT_TRUE(level.radius.empty());
}

TEST(ZeroLineRecord, TypeByBothEnds)
{
    // Type 1 has both ends below the limit in absolute value, 5 for the plan and 10 for the level;
    // type 2 has just one. With both at or above it, nearly equal ends give 3 and others 4: 0.05
    // apart still counts as equal, 0.1 does not. Signs matter there, so 20 and -20 give 4. The
    // limit itself is outside the straight: 5 and 5 give 3.
    const struct
    {
        double valueBase, valueEnd;
        bool plan;
        std::int32_t type;
    } cases[] = {
        {4, 4.05, true, 1},  {-4.9, 4.9, true, 1},  {4, 6, true, 2},     {6, 4, true, 2},    {20, 20.05, true, 3},
        {-20, -20.05, true, 3}, {20, -20, true, 4}, {20, 20.1, true, 4}, {20, 30, true, 4},  {5, 5, true, 3},
        // The level's straight lies below 10.
        {6, 9.9, false, 1},  {6, 12, false, 2},     {12, 12, false, 3},  {12, -12, false, 4},
    };
    for (const auto& c : cases)
    {
        VAprinfoZLRecord record;
        record.value_base = c.valueBase;
        record.value_end = c.valueEnd;
        record.SetType(c.plan);
        EXPECT_EQ(record.zlType, c.type) << c.valueBase << " " << c.valueEnd << " " << c.plan;
    }
}

TEST(ZeroLineRecord, IncrementFromEitherEnd)
{
    VAprinfoZLRecord record;
    record.base = 100;
    record.end = 200;
    record.value_base = 10;
    record.value_end = 30;
    // The value rises by 20 over 100, or 0.2 per unit. At 125 from the base that is 25 * 0.2 = 5;
    // at 175 from the end the distance is again 25, giving 5 with the same sign.
    const struct
    {
        double x;
        bool fromBase;
        double increment;
    } cases[] = {{100, true, 0}, {125, true, 5}, {200, true, 20}, {100, false, 20}, {175, false, 5}, {200, false, 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(record.GetIncrement(c.x, c.fromBase), c.increment) << c.x << " " << c.fromBase;

    // Base and end now coincide while the two values still differ, so the slope would divide by
    // zero; the result must be 0.
    record.end = record.base;
    EXPECT_EQ(record.GetIncrement(100, true), 0) << "a stretch of no length";
}

} // namespace
