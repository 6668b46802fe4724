#include "baselib/math/circle.h"
#include "baselib/math/lineequation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

TEST(VLineEquationTest, FromTwoPoints)
{
    const struct { VPlanePoint p1, p2; double a, b, c; } cases[] = {
        {{0, 0}, {10, 10}, -10, 10, 0},
        {{10, 10}, {20, 0}, 10, 10, -200},
        // Same y: the horizontal line through them, also for one point given twice.
        {{1, 3}, {5, 3}, 0, -1, 3},
        {{2, 3}, {2, 3}, 0, -1, 3},
        // Same x: a vertical line.
        {{5, 0}, {5, 10}, -10, 0, 50},
    };
    for (const auto& c : cases)
    {
        const auto line = VLineEquation::FromTwoPoints(c.p1, c.p2);
        EXPECT_EQ(line, VLineEquation::FromCoefficients(c.a, c.b, c.c)) << c.p1.x << "," << c.p1.y;
    }
}

TEST(VLineEquationTest, ValuesSlopesAndIntercepts)
{
    const struct { VLineEquation line; double x, y, slope, intercept; } cases[] = {
        {VLineEquation::FromTwoPoints({0, 1}, {2, 5}), 1, 3, 2, 1},
        {VLineEquation::FromTwoPoints({10, 10}, {20, 0}), 15, 5, -1, 20},
        {VLineEquation::Horizontal(7), 100, 7, 0, 7},
        {VLineEquation::FromCoefficients(1, -2, 4), 2, 3, 0.5, 2},
    };
    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ(c.line.GetY(c.x), c.y);
        EXPECT_DOUBLE_EQ(c.line.GetSlope(), c.slope);
        EXPECT_DOUBLE_EQ(c.line.GetYIntercept(), c.intercept);
    }
}

TEST(VLineEquationTest, VerticalLineHasZeroSlopeAndInterceptButNoValue)
{
    const auto vertical = VLineEquation::FromTwoPoints({5, 0}, {5, 10});
    EXPECT_EQ(vertical.GetSlope(), 0);
    EXPECT_EQ(vertical.GetYIntercept(), 0);
    EXPECT_TRUE(std::isnan(vertical.GetY(5)));
    EXPECT_TRUE(std::isinf(vertical.GetY(6)));
}

TEST(VLineEquationTest, FromPointAndAngleMeasuresFromTheYAxis)
{
    // 45° from the y axis: slope 1 through (1, 2).
    const auto diagonal = VLineEquation::FromPointAndAngle({1, 2}, std::numbers::pi / 4);
    EXPECT_DOUBLE_EQ(diagonal.GetSlope(), 1);
    EXPECT_DOUBLE_EQ(diagonal.GetY(3), 4);
    // 90° from the y axis runs along x.
    const auto flat = VLineEquation::FromPointAndAngle({1, 2}, std::numbers::pi / 2);
    EXPECT_EQ(flat.GetA(), 0);
    EXPECT_EQ(flat.GetY(50), 2);
}

TEST(VLineEquationTest, IsParallel)
{
    const auto l1 = VLineEquation::FromTwoPoints({0, 0}, {1, 2});
    EXPECT_TRUE(l1.IsParallel(VLineEquation::FromTwoPoints({0, 5}, {1, 7})));
    EXPECT_TRUE(l1.IsParallel(l1));
    EXPECT_FALSE(l1.IsParallel(VLineEquation::FromTwoPoints({0, 5}, {1, 8})));
    EXPECT_TRUE(VLineEquation::Horizontal(1).IsParallel(VLineEquation::Horizontal(2)));
}

// The sign tells the side: left of the direction from the first point to the second is positive
// for two points of different y; the horizontal line through two points of equal y has the points
// above it negative, the opposite orientation to a line through (0, 10) and (20, 12).
TEST(VLineEquationTest, SignedDistance)
{
    const struct { VPlanePoint p1, p2, point; double distance; } cases[] = {
        // a = -3, b = 4, c = 0: |(a, b)| = 5.
        {{0, 0}, {4, 3}, {0, 5}, 4},
        {{0, 0}, {4, 3}, {3, -4}, -5},
        {{0, 0}, {4, 3}, {8, 6}, 0},
        // The same line the other way round.
        {{4, 3}, {0, 0}, {0, 5}, -4},
        // A sloped chord: a = -2, b = 20, c = -200; (10, 12) lies above it by 20 / √404 = 1 / √1.01.
        {{0, 10}, {20, 12}, {10, 12}, 1 / std::sqrt(1.01)},
        // A level chord: the horizontal line y = 10; above it negative.
        {{0, 10}, {20, 10}, {10, 11}, -1},
        {{0, 10}, {20, 10}, {10, 9}, 1},
        {{3, 10}, {3, 10}, {-7, 12.5}, -2.5},
        // A vertical line: a = -10, b = 0, c = 50.
        {{5, 0}, {5, 10}, {0, 5}, 5},
        {{5, 0}, {5, 10}, {7, 100}, -2},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(VLineEquation::FromTwoPoints(c.p1, c.p2).SignedDistance(c.point), c.distance, 1e-12)
            << c.p1.x << "," << c.p1.y << " " << c.p2.x << "," << c.p2.y << " " << c.point.x << "," << c.point.y;
    EXPECT_DOUBLE_EQ(VLineEquation::Horizontal(-2).SignedDistance({100, 1}), -3);
    EXPECT_DOUBLE_EQ(VLineEquation::FromCoefficients(3, 4, -10).SignedDistance({0, 0}), -2);
    EXPECT_FALSE(std::isfinite(VLineEquation::FromCoefficients(0, 0, 1).SignedDistance({1, 1})));
}

TEST(IntersectLinesTest, CrossingAndParallelLines)
{
    const struct { VLineEquation l1, l2; VPlanePoint point; } cases[] = {
        {VLineEquation::FromTwoPoints({0, 0}, {10, 10}), VLineEquation::FromTwoPoints({0, 10}, {10, 0}), {5, 5}},
        {VLineEquation::Horizontal(3), VLineEquation::FromTwoPoints({2, 0}, {2, 10}), {2, 3}},
        // Parallel and identical lines give (0, 0).
        {VLineEquation::Horizontal(1), VLineEquation::Horizontal(2), {0, 0}},
        {VLineEquation::FromTwoPoints({1, 1}, {2, 3}), VLineEquation::FromTwoPoints({1, 1}, {2, 3}), {0, 0}},
    };
    for (const auto& c : cases)
    {
        const auto p = IntersectLines(c.l1, c.l2);
        EXPECT_DOUBLE_EQ(p.x, c.point.x);
        EXPECT_DOUBLE_EQ(p.y, c.point.y);
    }
}

TEST(AngleBetweenLinesTest, UsesSlopes)
{
    const auto rising = VLineEquation::FromTwoPoints({0, 0}, {1, 1});
    const auto flat = VLineEquation::Horizontal(0);
    EXPECT_DOUBLE_EQ(AngleBetweenLines(rising, flat), std::numbers::pi / 4);
    EXPECT_DOUBLE_EQ(AngleBetweenLines(flat, rising), -std::numbers::pi / 4);
    // A vertical line counts as slope 0, like a horizontal one.
    EXPECT_EQ(AngleBetweenLines(VLineEquation::FromTwoPoints({2, 0}, {2, 1}), flat), 0);
}

TEST(CircleByThreePointsTest, CentreAndRadius)
{
    const struct { VPlanePoint p1, p2, p3; VPlanePoint centre; double radius; } cases[] = {
        {{0, 0}, {1, 1}, {2, 0}, {1, 0}, 1},
        {{-5, 0}, {0, 5}, {3, -4}, {0, 0}, 5},
        {{10, 12}, {12, 10}, {10, 8}, {10, 10}, 2},
    };
    for (const auto& c : cases)
    {
        const auto circle = CircleByThreePoints(c.p1, c.p2, c.p3);
        EXPECT_DOUBLE_EQ(circle.centre.x, c.centre.x);
        EXPECT_DOUBLE_EQ(circle.centre.y, c.centre.y);
        EXPECT_DOUBLE_EQ(circle.radius, c.radius);
    }
}

TEST(CircleByThreePointsTest, CollinearOrCoincidentPointsThrow)
{
    const struct { VPlanePoint p1, p2, p3; } cases[] = {
        {{0, 0}, {1, 1}, {2, 2}},
        {{0, 0}, {0, 0}, {5, 1}},
        {{3, 3}, {3, 3}, {3, 3}},
    };
    for (const auto& c : cases)
    {
        try
        {
            CircleByThreePoints(c.p1, c.p2, c.p3);
            ADD_FAILURE() << "no error for collinear points";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(e.what()).rfind("Exception raised at circle.cpp:", 0), 0u) << e.what();
        }
    }
}
