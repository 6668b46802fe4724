#include "grlib/providers/curvessource.h"

#include "calclib/parameters/parametercodes.h"
#include "grlib/tests/providers/curvestrip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <utility>

namespace {

// R 600 m with 100 mm, speeds 120/80: plan marks at 1100, 1160, 1260 and 1320 m; the level
// marks 5 m later at the start and 5 m later at the end (1105, 1160, 1260, 1325 m).
class CurvesSourcePassportTest : public VCurvesTripTest
{
protected:
    void SetUp() override
    {
        Open(CurveSpec(false));
        VCurve curve;
        const std::uint64_t planFrames[] = {400, 640, 1040, 1280};
        const std::uint64_t levelFrames[] = {420, 640, 1040, 1300};
        const double curvature[] = {0, 50000.0 / 600, 50000.0 / 600, 0};
        const double level[] = {0, 100, 100, 0};
        for (std::size_t k = 0; k < 4; ++k)
        {
            curve.AddPlanMark(planFrames[k], curvature[k]);
            curve.AddLevelMark(levelFrames[k], level[k]);
        }
        curve.isModel = true;
        curve.speeds = VSpeeds(120, 80);
        SetCurves(MODEL_CURVES, {curve});
    }
};

TEST_F(CurvesSourcePassportTest, LevelElementsRampsAndMarkOffsets)
{
    const VCurvesSource source(dataSet, true);
    EXPECT_EQ(source.GetSpeed(0, SPEED_PASSENGER), 120);
    EXPECT_EQ(source.GetSpeed(0, SPEED_FREIGHT), 80);
    EXPECT_EQ(source.GetSpeed(0, SPEED_TARVEL), NoSpeed);
    const struct
    {
        std::size_t j;
        double length;
        double elevation;
        double ramp;
        std::pair<std::int64_t, std::int64_t> offsets;
    } cases[] = {
        {0, 55, 50, 1.82, {5, 0}},  // 100 mm over 55 m
        {1, 100, 100, 0, {0, 0}},
        {2, 65, 50, 1.54, {0, 5}},  // over 65 m
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.j);
        EXPECT_DOUBLE_EQ(source.GetLevelElementLength(0, c.j), c.length);
        EXPECT_DOUBLE_EQ(source.GetLevelElementElevation(0, c.j), c.elevation);
        EXPECT_DOUBLE_EQ(source.GetRamp(0, c.j), c.ramp);
        EXPECT_EQ(source.GetMarkOffsets(0, c.j), c.offsets);
    }
    EXPECT_THROW(source.GetLevelElementLength(0, 3), std::out_of_range);
}

TEST_F(CurvesSourcePassportTest, AccelerationsAtTheSetSpeedOfTheCategory)
{
    const VCurvesSource source(dataSet, true);
    // The circular part: V²/7800 - 0.61, 1.236 at 120 and 0.2105 at 80 km/h.
    EXPECT_DOUBLE_EQ(source.GetModelAnp(0, 1, SPEED_PASSENGER), 1.24);
    EXPECT_DOUBLE_EQ(source.GetModelAnp(0, 1, SPEED_FREIGHT), 0.21);
    EXPECT_DOUBLE_EQ(source.GetModelAnp(0, 1, SPEED_TARVEL), 0);
    // At 1105 m the level mark meets curvature 6.94 (5 m into the plan's entry): anp 0.154 at
    // 120 km/h against 0 at the plan mark, reached within 5 m: psi 120 / 3.6 * 0.154 / 5 = 1.03.
    EXPECT_DOUBLE_EQ(source.GetModelPsi(0, 0, SPEED_PASSENGER), 1.03);
    EXPECT_DOUBLE_EQ(source.GetModelPsi(0, 1, SPEED_PASSENGER), 0);
    EXPECT_DOUBLE_EQ(source.GetModelPsi(0, 0, SPEED_TARVEL), 0);
    EXPECT_EQ(source.GetAnpOffsets(0, 0, SPEED_PASSENGER), (std::pair<double, double>{0.15, 0}));
    EXPECT_EQ(source.GetAnpOffsets(0, 0, SPEED_FREIGHT), (std::pair<double, double>{0.07, 0}));
    EXPECT_EQ(source.GetAnpOffsets(0, 0, SPEED_TARVEL), (std::pair<double, double>{0, 0}));
}

TEST_F(CurvesSourcePassportTest, PermittedSpeedsOfTheElements)
{
    const VCurvesSource source(dataSet, true);
    // |V²/7800 - 0.61| within 0.7 up to 100 km/h.
    EXPECT_EQ(source.GetVkr(0, 1, SPEED_PASSENGER), 100);
    // Ramps of 1.82 and 1.54 mm/m.
    EXPECT_EQ(source.GetVpr(0, 0, SPEED_PASSENGER), 85);
    EXPECT_EQ(source.GetVpr(0, 2, SPEED_PASSENGER), 100);
    EXPECT_EQ(source.GetVpr(0, 0, SPEED_FREIGHT), 80);
    // The first 5 m of the entry: psi V³ / 1684800 is 0.59 at 100 and 0.69 at 105 km/h, for every
    // category alike.
    for (const VSpeedCategory category : {SPEED_PASSENGER, SPEED_FREIGHT, SPEED_TARVEL})
        EXPECT_EQ(source.GetViz(0, 0, category), 100) << category;
}

} // namespace
