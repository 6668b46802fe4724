/*
 * Checks how VFindCurve cuts a stream of samples into runs beyond a threshold on one side of zero,
 * and how two conditions judge a value. Samples go in by Put; a run becomes ready when a later
 * sample closes it, and is read by Front and removed by Pop. A run still open when End and Flush
 * are called is lost, so the tests drain the finder after each Put.
 */
#include "calclib/curves/findcurve.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace
{

// NaN equals nothing, not even itself, so it serves as input here and not as an expected value.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// A proto-curve as the consumer saw it: the input after which it was ready, its values and the
// value of its middle sample.
struct VSeenCurve
{
    std::size_t readyAfter;
    std::vector<double> values;
    double middle;
    bool operator==(const VSeenCurve&) const = default;
};

// GoogleTest finds this by argument lookup and prints a readable row on failure, which is why it
// shares the namespace of the type.
void PrintTo(const VSeenCurve& curve, std::ostream* out)
{
    *out << "{after " << curve.readyAfter << ":";
    for (double value : curve.values)
        *out << " " << value;
    *out << " middle " << curve.middle << "}";
}

// Feeds the values at coordinates 0, 1, 2 ... and takes every proto-curve as soon as it is
// ready, the way the processing loops do; then ends the input.
std::vector<VSeenCurve> FindCurves(double threshold, const std::vector<double>& values)
{
    VFindCurve finder(threshold);
    std::vector<VSeenCurve> seen;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        finder.Put(VPoint(double(i), values[i]));
        while (finder.Ready())
        {
            // Front gives a reference into the finder, so the values are copied into the row
            // before Pop removes the curve.
            const VProtoCurve& curve = finder.Front();
            VSeenCurve row{i, {}, curve.GetMiddlePoint().value};
            for (const VPoint& point : curve.GetPoints())
                row.values.push_back(point.value);
            EXPECT_TRUE(curve.GetCompanions().empty());
            seen.push_back(row);
            finder.Pop();
        }
    }
    // The end of the input outputs nothing: an open run is dropped.
    finder.End();
    finder.Flush();
    EXPECT_TRUE(finder.Empty());
    EXPECT_FALSE(finder.Ready());
    return seen;
}

} // namespace

TEST(FindCurve, CutsRunsBeyondTheThresholdOnEitherSide)
{
    // In the first case, with threshold 2, the run opens at input 1 and the 0 at input 4 closes
    // it. Its three samples have their middle at 3 / 2 = 1, the value 5. An infinite sample closes
    // a run as a 0 does and opens none.
    const struct
    {
        const char* what;
        double threshold;
        std::vector<double> values;
        std::vector<VSeenCurve> curves;
    } cases[] = {
        {"one curve", 2, {0, 3, 5, 3, 0}, {{4, {3, 5, 3}, 5}}},
        {"a sign change closes the first run with the first sample of the other sign",
         2,
         {0, 3, -3, 0},
         {{2, {3}, 3}, {3, {-3}, -3}}},
        {"the threshold itself belongs to no run", 2, {0, 2, 2, 0, -2, 0}, {}},
        {"a run open at the end of the input is never output", 2, {0, 3, 4}, {}},
        {"a run open from the first sample", 1, {-5, -4, 0.5, 1.5, 0}, {{2, {-5, -4}, -4}, {4, {1.5}, 1.5}}},
        {"the middle of an even run is its sample count / 2", 1, {0, 2, 3, 4, 5, 0}, {{5, {2, 3, 4, 5}, 4}}},
        {"a sample that is not a number ends a run", 1, {0, 3, NaN, 3, 0}, {{2, {3}, 3}, {4, {3}, 3}}},
        {"infinite values lie beyond the largest bound", 1, {0, INFINITY, 2, -INFINITY, 0}, {{3, {2}, 2}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindCurves(c.threshold, c.values), c.curves) << c.what;
}

TEST(FindCurve, CurveConditionHonoursTheInclusiveEnds)
{
    // The intervals differ in their ends alone, so 1 and 3 tell them apart. NaN fails every
    // comparison and lies in neither.
    const VCurveCondition open(VInterval(1, 3, false, false));
    const VCurveCondition closed(VInterval(1, 3, true, true));
    const struct
    {
        double value;
        bool inOpen;
        bool inClosed;
    } cases[] = {{1, false, true}, {2, true, true}, {3, false, true}, {0.999, false, false}, {NaN, false, false}};
    for (const auto& c : cases)
    {
        // The length never matters.
        for (double length : {0.0, 1e9})
        {
            EXPECT_EQ(open.Test(c.value, length), c.inOpen) << c.value;
            EXPECT_EQ(closed.Test(c.value, length), c.inClosed) << c.value;
        }
    }
}

TEST(FindCurve, ProtoCurveGivesTheExtentItsUsersJudge)
{
    // Curvature samples 2 m apart: a run from 104 m to 112 m.
    VFindCurve finder(2);
    // Beyond 2 lie the samples at positions 2 to 6, so the run starts at 100 + 2 * 2 = 104 m and
    // ends at 112 m.
    const double values[] = {0, 1, 3, 4, 6, 4, 2.5, 1, 0};
    std::vector<VProtoCurve> found;
    for (std::size_t i = 0; i < std::size(values); ++i)
    {
        finder.Put(VPoint(100 + 2.0 * double(i), values[i]));
        for (; finder.Ready(); finder.Pop())
            found.push_back(finder.Front());
    }
    ASSERT_EQ(found.size(), 1u);
    const VProtoCurve& curve = found[0];
    EXPECT_EQ(curve.GetPoints().front().coordinate, 104);
    EXPECT_EQ(curve.GetPoints().back().coordinate, 112);
    // The length is the distance between the outer samples, 112 - 104, and not five samples times
    // 2 m.
    EXPECT_EQ(curve.GetLength(), 8);
    // Five samples: the middle one is at position 2.
    EXPECT_EQ(curve.GetMiddlePoint().coordinate, 108);
    EXPECT_EQ(curve.GetMiddlePoint().value, 6);
}

// The bound itself does not hold, on either side. Unlike the runs of VFindCurve, this condition
// accepts an infinite value; NaN fails it.
TEST(FindCurve, ModelPsiConditionHoldsBeyondSixTenthsEitherWay)
{
    const VModelPsiCondition condition;
    const struct
    {
        double value;
        bool holds;
    } cases[] = {{0, false},     {0.6, false},    {-0.6, false}, {0.61, true}, {-0.61, true},
                 {0.6000001, true}, {INFINITY, true}, {NaN, false}};
    for (const auto& c : cases)
    {
        // The length never matters.
        for (double length : {0.0, 25.0, 1e9})
            EXPECT_EQ(condition.Test(c.value, length), c.holds) << c.value << " over " << length;
    }
}
