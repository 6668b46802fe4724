/*
 * Checks two queries that depend on the place along the way. The P50 correction follows the rail
 * type at the coordinate and is switched by an option, while the plan radius is derived from the
 * working plan zero line.
 */
#include "calclib/situation/situation.h"

#include "baselib/math/trackformulas.h"

#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

namespace {

// Rail types 4, 5 and 1 over [0, 1000), [1000, 2000) and [2000, 3000).
VSituation MakeRailTypesSituation()
{
    VAprinfo aprinfo = VSituationTestWay::MakeKms();
    for (const auto& [base, end, type] : {std::tuple{0.0, 1000.0, 4}, {1000.0, 2000.0, 5}, {2000.0, 3000.0, 1}})
    {
        VAprinfoRailRecord rail;
        rail.base = base;
        rail.end = end;
        rail.value = type;
        aprinfo.railsType.Add(rail);
    }
    return VSituation(aprinfo);
}

} // namespace

TEST(SituationWearQueries, ByTheRailTypeAtTheCoordinate)
{
    const VSituation situation = MakeRailTypesSituation();
    const VScopedDetectOption on(L"USE_P50_CORRECTION", L"Да");
    // Type 4 gives 3 and type 5 gives 5. Type 1 gives no correction, and neither does a coordinate
    // past the last rail record.
    EXPECT_DOUBLE_EQ(situation.GetP50Correction(500), 3);
    EXPECT_DOUBLE_EQ(situation.GetP50Correction(1500), 5);
    EXPECT_DOUBLE_EQ(situation.GetP50Correction(2500), 0);
    EXPECT_DOUBLE_EQ(situation.GetP50Correction(5000), 0);
}

TEST(SituationWearQueries, NoCorrectionWhileTheOptionIsOff)
{
    const VSituation situation = MakeRailTypesSituation();
    const VScopedDetectOption off(L"USE_P50_CORRECTION", L"Нет");
    EXPECT_DOUBLE_EQ(situation.GetP50Correction(500), 0);
    EXPECT_DOUBLE_EQ(situation.GetP50Correction(1500), 0);
}

// The working plan zero line of a curve of radius 500 to the right (alignment values on the
// 17.4 m / 4.1 m chord); the radius is absolute.
TEST(SituationWearQueries, PlanRadiusFromThePlanZeroLine)
{
    VSituation situation(VSituationTestWay::Make());
    // The minus sign turns the curve to the right; the radius still comes out positive.
    const double value = -CurvatureToRichByChord(100, 17.4, 4.1);
    situation.SetWorkPlanZeroLine({{1200, 0}, {1250, value}, {1350, value}, {1400, 0}});
    EXPECT_DOUBLE_EQ(situation.GetPlanRadius(1300), 500);
    // Halfway up the ramp from 1200 to 1250 the value is half the full one, and half the curvature
    // means twice the radius.
    EXPECT_DOUBLE_EQ(situation.GetPlanRadius(1225), 1000);
    // 500 lies before the first point of the zero line, so there is no curve to measure.
    EXPECT_FALSE(IsValidRadius(situation.GetPlanRadius(500)));
}
