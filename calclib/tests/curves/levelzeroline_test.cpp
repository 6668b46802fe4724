#include "calclib/curves/levelzeroline.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/curves/curvelist.h"
#include "calclib/parameters/parameter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A trip of 1001 frames a metre apart from 5000 m, its curves and its a-priori norms.
class LevelZeroLineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        coordinates.Create(1001, 0, 0.0);
        for (std::size_t i = 0; i < coordinates.GetCount(); ++i)
            coordinates.GetItem(i) = 5000 + static_cast<double>(i);
    }

    // A curve with level marks at the frames.
    void AddCurve(const std::vector<std::pair<std::uint64_t, double>>& marks)
    {
        VCurve curve;
        for (const auto& [frame, value] : marks)
            curve.AddLevelMark(frame, value);
        curves.Add(curve);
    }

    void AddNorm(double base, double end, std::int32_t value)
    {
        VAprinfoIndexRecord record;
        record.base = base;
        record.end = end;
        record.value = value;
        aprinfo.nlevelStraightList.Add(record);
        aprinfo.SetLoadMode(1);
    }

    VParameter Line(int carSideFactor = 1)
    {
        VParameter line;
        BuildLevelZeroLine(line, coordinates, curves, aprinfo, carSideFactor);
        EXPECT_EQ(line.GetCount(), coordinates.GetCount());
        return line;
    }

    VTemplateParameter<double> coordinates;
    VCurveList curves;
    VAprinfo aprinfo;
};

TEST_F(LevelZeroLineTest, WithoutCurvesTheLineIsTheNormOfStraightsOnEveryFrame)
{
    VParameter none = Line();
    for (std::size_t i = 0; i < none.GetCount(); ++i)
        ASSERT_EQ(none.GetItem(i), 0) << i;
    // the last frame belongs to the last segment too
    AddNorm(4000, 7000, 10);
    VParameter ten = Line();
    for (std::size_t i = 0; i < ten.GetCount(); ++i)
        ASSERT_EQ(ten.GetItem(i), 10) << i;
}

// The same metres ridden against the kilometres (frame k at 6000 - k): each frame takes the norm
// of its coordinate; the frame on the boundary of two norms takes the norm met last.
TEST_F(LevelZeroLineTest, AFallingRideTakesTheNormOfEachCoordinate)
{
    for (std::size_t i = 0; i < coordinates.GetCount(); ++i)
        coordinates.GetItem(i) = 6000 - static_cast<double>(i);
    AddNorm(4000, 5500, 10);
    AddNorm(5500, 7000, 20);
    const VParameter line = Line();
    const struct
    {
        std::size_t frame;
        float value;
    } cases[] = {{0, 20}, {499, 20}, {500, 10}, {501, 10}, {1000, 10}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(line.GetItem(c.frame), c.value) << c.frame;

    // Two curves listed along the coordinate, so the one at frames 700-900 (5300-5100 m) first:
    // each keeps its marks, the straights between and around them their norms.
    AddCurve({{700, 10}, {750, 80}, {850, 80}, {900, 10}});
    AddCurve({{100, 20}, {150, 60}, {250, 60}, {300, 20}});
    const VParameter curved = Line();
    const struct
    {
        std::size_t frame;
        float value;
    } curvedCases[] = {{50, 20}, {200, 60}, {400, 20}, {600, 10}, {800, 80}, {950, 10}};
    for (const auto& c : curvedCases)
        EXPECT_FLOAT_EQ(curved.GetItem(c.frame), c.value) << c.frame;
}

// A car running with its sides turned to the track's measures the level of the other rail over
// the first: the norms of the track turn their sign, the curve's own marks (measured) do not.
TEST_F(LevelZeroLineTest, ACarWithItsSidesTurnedTakesTheNormsOnItsOwnSides)
{
    AddNorm(4000, 5500, 10);
    AddNorm(5500, 7000, 20);
    AddCurve({{100, 0}, {200, -120}, {300, -120}, {600, 0}});
    const VParameter line = Line(-1);
    const struct
    {
        std::size_t frame;
        float value;
    } cases[] = {{0, -10}, {100, -10}, {250, -120}, {600, -20}, {800, -20}, {1000, -20}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(line.GetItem(c.frame), c.value) << c.frame;
}

TEST_F(LevelZeroLineTest, CurveRampsFromTheNormToItsMarksAndBack)
{
    AddNorm(4000, 5500, 10);
    AddNorm(5500, 7000, 20);
    AddCurve({{100, 0}, {200, 120}, {300, 120}, {600, 0}});
    AddCurve({{800, 40}}); // one level mark: ignored
    const VParameter line = Line();
    const struct
    {
        std::size_t frame;
        float value;
    } cases[] = {
        {0, 10}, {99, 10},    // the norm before the curve
        {100, 10}, {150, 65}, // from the norm at the first mark up to 120
        {200, 120}, {250, 120}, {300, 120},
        {450, 70}, {599, 120 - 100.0f * 299 / 300}, // down to the norm at the last mark (5600 m: 20)
        {600, 20}, {800, 20}, {1000, 20},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(line.GetItem(c.frame), c.value) << c.frame;
}

TEST_F(LevelZeroLineTest, WithoutTheAprioriTheCurveKeepsItsOwnEnds)
{
    AddCurve({{100, 30}, {200, 120}, {300, 120}, {400, 50}});
    const VParameter line = Line();
    EXPECT_EQ(line.GetItem(50), 0);
    EXPECT_EQ(line.GetItem(100), 0); // the first pair starts from the norm, 0
    EXPECT_FLOAT_EQ(line.GetItem(350), 85);
    EXPECT_EQ(line.GetItem(400), 0); // the straight after the curve
    EXPECT_EQ(line.GetItem(1000), 0);
}

TEST_F(LevelZeroLineTest, DeviationIsTheLevelLessTheMarksAndUpdatesOneCurve)
{
    VParameter level;
    level.Create(coordinates.GetCount(), 1, 0.0f);
    for (std::size_t i = 0; i < level.GetCount(); ++i)
        level.GetItem(i) = static_cast<float>(i % 7);
    VCurve curve;
    for (const auto& [frame, value] : {std::pair{100, 0.0}, {200, 100.0}, {300, 100.0}, {400, 0.0}})
    {
        curve.AddPlanMark(frame, value * 5);
        curve.AddLevelMark(frame, value);
    }
    curves.Add(curve);
    VParameter deviation;
    BuildLevelDeviation(deviation, curves, level, coordinates);
    ASSERT_EQ(deviation.GetCount(), coordinates.GetCount());
    EXPECT_EQ(deviation.GetItem(250), level.GetItem(250) - 100);
    EXPECT_FLOAT_EQ(deviation.GetItem(150), level.GetItem(150) - 50);
    for (std::size_t frame : {0u, 99u, 401u, 1000u})
        EXPECT_EQ(deviation.GetItem(frame), level.GetItem(frame)) << frame;

    // a change of marks shows only through an update of that curve or of all
    curves.GetItem(0) = VCurve();
    for (const auto& [frame, value] : {std::pair{100, 0.0}, {200, 60.0}, {300, 60.0}, {400, 0.0}})
        curves.GetItem(0).AddLevelMark(frame, value);
    curves.Add(VCurve());
    UpdateLevelDeviation(deviation, curves, level, coordinates, 1); // a curve without level marks
    EXPECT_EQ(deviation.GetItem(250), level.GetItem(250) - 100);
    curves.DeleteCurve(1);
    UpdateLevelDeviation(deviation, curves, level, coordinates, 0);
    EXPECT_EQ(deviation.GetItem(250), level.GetItem(250) - 60);
    EXPECT_EQ(deviation.GetItem(400), level.GetItem(400));
    level.GetItem(1000) = 99;
    UpdateLevelDeviation(deviation, curves, level, coordinates, 0);
    EXPECT_NE(deviation.GetItem(1000), 99);
    UpdateLevelDeviation(deviation, curves, level, coordinates, -1);
    EXPECT_EQ(deviation.GetItem(1000), 99);
}

} // namespace
