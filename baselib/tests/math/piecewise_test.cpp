/*
 * Pins down how a piecewise-linear function made from points or from single sections answers
 * lookups. A lookup tries the section found last before it searches, so at a point shared by two
 * sections the order of calls can decide the slope, and several tests here depend on their call
 * order. The constructor's flag either keeps the outer points as the ends or stretches the outer
 * lines over the whole range of double.
 */
#include "baselib/math/piecewise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

constexpr double MaxDouble = std::numeric_limits<double>::max();

// The message of an internal error without its "[file:line]" tail.
template <class F>
std::string ErrorMessage(F&& f)
{
    // Only std::runtime_error is caught; another exception type escapes and fails the test. A call
    // that throws nothing yields "no error", which matches no expected message.
    try
    {
        f();
    }
    catch (const std::runtime_error& e)
    {
        const std::string text = e.what();
        const auto bracket = text.rfind(" [piecewise.cpp:");
        EXPECT_NE(bracket, std::string::npos) << text;
        return bracket == std::string::npos ? text : text.substr(0, bracket);
    }
    return "no error";
}

const std::vector<VPlanePoint> Peak{{0, 0}, {10, 10}, {20, 0}};

} // namespace

TEST(VPiecewiseLinearTest, KeptEnds)
{
    // With kept ends the two sides differ: x below the first point gets the value 0 and counts as
    // contained, while x above the last point throws.
    const VPiecewiseLinear f(Peak, true);
    const struct { double x, value; } cases[] = {
        {5, 5}, {15, 5}, {10, 10}, {20, 0}, {0, 0}, {2.5, 2.5},
        // Before the first point the first section is found but does not hold x.
        {-1, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(f.GetValue(c.x), c.value) << c.x;
    EXPECT_EQ(f.GetSlope(15), -1);
    EXPECT_EQ(f.GetSlope(5), 1);
    EXPECT_TRUE(f.Contains(20));
    EXPECT_TRUE(f.Contains(-1));
    EXPECT_FALSE(f.Contains(21));
    EXPECT_EQ(ErrorMessage([&] { f.GetValue(21); }), "Section not found.");
    EXPECT_EQ(ErrorMessage([&] { f.GetSlope(21); }), "Section not found.");
    // The function stays usable after the error.
    EXPECT_DOUBLE_EQ(f.GetValue(12), 8);
}

TEST(VPiecewiseLinearTest, ExtendedEnds)
{
    const VPiecewiseLinear f(std::deque<VPlanePoint>(Peak.begin(), Peak.end()), false);
    // The outer lines run on with their own slopes: at 30 the falling line gives 10 - (30 - 10) =
    // -10.
    const struct { double x, value, slope; } cases[] = {
        {-10, -10, 1}, {30, -10, -1}, {5, 5, 1}, {15, 5, -1}, {10, 10, -1}, {1e6, 10 - (1e6 - 10), -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ(f.GetValue(c.x), c.value) << c.x;
        EXPECT_DOUBLE_EQ(f.GetSlope(c.x), c.slope) << c.x;
    }
    EXPECT_TRUE(f.Contains(-1e300));
    EXPECT_TRUE(f.Contains(MaxDouble));
    // The outer bounds are the largest finite doubles, not infinities.
    EXPECT_EQ(f.GetSections().front().interval.lower, -MaxDouble);
    EXPECT_EQ(f.GetSections().back().interval.upper, MaxDouble);
}

TEST(VPiecewiseLinearTest, SharedPointBelongsToTheSectionFound)
{
    VPiecewiseLinear f(Peak, true);
    // Searched: the right-hand section.
    EXPECT_EQ(f.GetSlope(10), -1);
    // Cached left-hand section holds 10 too; the value is the same.
    EXPECT_EQ(f.GetValue(5), 5);
    // The order matters: GetValue(5) made the rising section the remembered one, so the slope at
    // 10 is now 1, where the fresh search above gave -1.
    EXPECT_EQ(f.GetSlope(10), 1);
    EXPECT_EQ(f.GetValue(10), 10);
}

TEST(VPiecewiseLinearTest, HalfOpenSectionsKeepTheirClosedEnds)
{
    // The two lines disagree at 10 (3 against 5), so a lookup that ignores the open lower end of
    // (10, 20] shows up as a wrong value.
    VPiecewiseLinear f;
    f.AddSection(VInterval(0, 10, false, true), VLineEquation::Horizontal(3));
    f.AddSection(VInterval(10, 20, false, true), VLineEquation::FromTwoPoints({10, 5}, {20, 7}));
    // Searched afresh and after a lookup in the other section: 10 belongs to (0, 10].
    EXPECT_EQ(f.GetValue(10), 3);
    // This makes (10, 20] the remembered section; the next lookup at 10 must leave it and search
    // again.
    EXPECT_DOUBLE_EQ(f.GetValue(20), 7);
    EXPECT_EQ(f.GetValue(10), 3);
    EXPECT_DOUBLE_EQ(f.GetValue(15), 6);
}

TEST(VPiecewiseLinearTest, OnePointIsAConstant)
{
    for (bool keepEnds : {true, false})
    {
        // A single point gives a horizontal line over the whole range, whichever way the flag is
        // set.
        const VPiecewiseLinear f(std::vector<VPlanePoint>{{3, 7}}, keepEnds);
        for (double x : {-1e300, 0.0, 3.0, 1e300, MaxDouble})
        {
            EXPECT_EQ(f.GetValue(x), 7) << x;
            EXPECT_EQ(f.GetSlope(x), 0) << x;
        }
    }
}

TEST(VPiecewiseLinearTest, NoPointThrows)
{
    EXPECT_EQ(ErrorMessage([] { VPiecewiseLinear(std::vector<VPlanePoint>{}, true); }), "Not enough data points.");
    EXPECT_EQ(ErrorMessage([] { VPiecewiseLinear(std::deque<VPlanePoint>{}, false); }), "Not enough data points.");
}

TEST(VPiecewiseLinearTest, EmptyFunctionFindsNothing)
{
    // With no sections there is no first one to fall back on, so even a low x throws.
    const VPiecewiseLinear f;
    EXPECT_FALSE(f.Contains(0));
    EXPECT_EQ(ErrorMessage([&] { f.GetValue(0); }), "Section not found.");
}

TEST(VPiecewiseLinearTest, VerticalSection)
{
    const VPiecewiseLinear f(std::vector<VPlanePoint>{{5, 0}, {5, 10}}, true);
    const auto* vertical = f.FindSection(5);
    ASSERT_NE(vertical, nullptr);
    // Two points with one x give a section of zero width, closed at both ends so that it can still
    // be found.
    EXPECT_EQ(vertical->interval, VInterval(5, 5, true, true));
    EXPECT_EQ(f.GetSlope(5), 0);
    // The slope of a vertical section reads as 0, so only the NaN value tells it from a flat one.
    EXPECT_TRUE(std::isnan(f.GetValue(5)));

    // Inside a table the search takes the section to the right of the step.
    const VPiecewiseLinear step(std::vector<VPlanePoint>{{0, 0}, {5, 0}, {5, 10}, {10, 10}}, true);
    // Asked first, on a fresh object: after GetValue(2) the remembered section [0, 5] would hold 5
    // too and give 0.
    EXPECT_EQ(step.GetValue(5), 10);
    EXPECT_EQ(step.GetValue(2), 0);
    EXPECT_EQ(step.GetValue(7), 10);
}

TEST(VPiecewiseLinearTest, GetPoints)
{
    // Each section contributes both its ends, so the inner point appears twice: two sections give
    // four points.
    const std::vector<VPlanePoint> kept{{0, 0}, {10, 10}, {10, 10}, {20, 0}};
    EXPECT_EQ(VPiecewiseLinear(Peak, true).GetPoints(), kept);

    const auto extended = VPiecewiseLinear(Peak, false).GetPoints();
    ASSERT_EQ(extended.size(), 4u);
    // The outer points of the table are gone, replaced by the ends of the stretched sections.
    EXPECT_EQ(extended[0].x, -MaxDouble);
    EXPECT_EQ(extended[1], (VPlanePoint{10, 10}));
    EXPECT_EQ(extended[2], (VPlanePoint{10, 10}));
    EXPECT_EQ(extended[3].x, MaxDouble);
}

TEST(VPiecewiseLinearTest, SectionsAddedOutOfOrderAreSorted)
{
    VPiecewiseLinear f;
    // The gap-free order by lower bound is -5, 0, 10. The open and closed ends give 0 and 10 to
    // the middle section, hence the values 0 and 1 there.
    f.AddSection(VInterval(10, 20, false, true), VLineEquation::Horizontal(2));
    f.AddSection(VInterval(-5, 0, true, false), VLineEquation::Horizontal(-1));
    f.AddSection(VPiecewiseSection{VInterval(0, 10, true, true), VLineEquation::FromTwoPoints({0, 0}, {10, 1})});
    ASSERT_EQ(f.GetSections().size(), 3u);
    EXPECT_EQ(f.GetSections()[0].interval.lower, -5);
    EXPECT_EQ(f.GetSections()[1].interval.lower, 0);
    EXPECT_EQ(f.GetSections()[2].interval.lower, 10);

    const struct { double x, value; } cases[] = {{-5, -1}, {-0.5, -1}, {0, 0}, {5, 0.5}, {10, 1}, {15, 2}, {20, 2}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(f.GetValue(c.x), c.value) << c.x;
    // The closed lower end at -5 is the first section's; below it the value is 0.
    EXPECT_EQ(f.GetValue(-6), 0);
    EXPECT_FALSE(f.Contains(20.5));
}

TEST(VPiecewiseLinearTest, CopiesAreIndependent)
{
    VPiecewiseLinear f(Peak, true);
    // Looked up before copying, so that the copy is taken from an object with a remembered
    // section; the copy must then answer from its own sections.
    EXPECT_EQ(f.GetValue(15), 5);
    VPiecewiseLinear copy = f;
    copy.AddSection(VInterval(20, 30, false, true), VLineEquation::Horizontal(4));
    EXPECT_EQ(copy.GetValue(25), 4);
    EXPECT_FALSE(f.Contains(25));
    EXPECT_EQ(f.GetValue(15), 5);
}
