/*
 * Checks how an angle is built from degrees, minutes and seconds, split back into parts and
 * written as text, and then the distance between two points on a sphere. Angles are kept in
 * radians, so the split can fall just short of the number put in, and several expected values
 * depend on that.
 */
#include "baselib/math/angle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

// The parts carry no sign: -3 degrees gives 3 whole degrees. For 55, 30, 36 the sum is 36 / 60 =
// 0.6, 30.6 / 60 = 0.51, hence 55.51 degrees.
TEST(VAngleTest, FromDegMinSecAndParts)
{
    const struct { int d, m, s; double degrees, whole, minutes, seconds; } cases[] = {
        {0, 20, 0, 20.0 / 60, 0, 20, 0},
        {6, 0, 0, 6, 6, 0, 0},
        {55, 30, 36, 55.51, 55, 30, 36},
        {-3, 0, 0, -3, 3, 0, 0},
    };
    for (const auto& c : cases)
    {
        const auto angle = VAngle::FromDegMinSec(c.d, c.m, c.s);
        EXPECT_DOUBLE_EQ(angle.GetRadians(), ((c.s / 60.0 + c.m) / 60.0 + c.d) * std::numbers::pi / 180);
        EXPECT_NEAR(angle.GetDegrees(), c.degrees, 1e-12);
        EXPECT_EQ(angle.GetWholeDegrees(), c.whole);
        EXPECT_EQ(angle.GetMinutesPart(), c.minutes);
        EXPECT_NEAR(angle.GetSecondsPart(), c.seconds, 1e-6);
    }
}

TEST(VAngleTest, PartsAreNotRounded)
{
    const VAngle angle(std::numbers::pi / 6);
    EXPECT_EQ(angle.GetDegrees(), 29.999999999999996);
    EXPECT_EQ(angle.GetWholeDegrees(), 29);
    EXPECT_EQ(angle.GetMinutesPart(), 59);
    EXPECT_GT(angle.GetSecondsPart(), 59.99);
}

// The sign goes into the letter, N or S and E or W, never into the number. Minutes are padded to
// two digits, seconds are not.
TEST(VAngleTest, GeographicTexts)
{
    const double radians = ((3.25 / 60 + 7) / 60 + 55) * std::numbers::pi / 180;
    const struct { VAngle angle; std::wstring latitude, longitude; } cases[] = {
        {VAngle(radians), L"55°07'3.250\"N", L"55°07'3.250\"E"},
        {VAngle(-radians), L"55°07'3.250\"S", L"55°07'3.250\"W"},
        {VAngle::FromDegMinSec(37, 45, 0), L"37°45'0.000\"N", L"37°45'0.000\"E"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.angle.ToLatitudeText(), c.latitude);
        EXPECT_EQ(c.angle.ToLongitudeText(), c.longitude);
    }
}

// The signed text rounds the seconds and prints each part, so π/6 ends in 60 seconds. The other
// text cuts the fraction off and leaves out parts that are zero, so a zero angle is empty.
TEST(VAngleTest, DmsTexts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct { VAngle angle; std::wstring signedText, text; } cases[] = {
        {VAngle(0), L"0°0'0\"", L""},
        {VAngle(-std::numbers::pi / 360), L"-0°30'0\"", L"-30'"},
        {VAngle(std::numbers::pi / 6), L"29°59'60\"", L"29°59'59\""},
        {VAngle(12.25 * std::numbers::pi / 180), L"12°15'0\"", L"12°15'"},
        {VAngle(10.125 * std::numbers::pi / 180), L"10°7'30\"", L"10°7'30\""},
        {VAngle(2 * std::numbers::pi / 180), L"2°0'0\"", L"2°"},
        // The parts are not rounded: 5 seconds come back as 4.99999...
        {VAngle::FromDegMinSec(12, 0, 5), L"12°0'5\"", L"12°4\""},
        {VAngle(nan), L"-nan°nan'nan\"", L"-nan°nan'nan\""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.angle.ToSignedDmsText(), c.signedText);
        EXPECT_EQ(c.angle.ToDmsText(), c.text);
    }
}

TEST(GreatCircleDistanceTest, Distances)
{
    const double degree = std::numbers::pi / 180;
    // One degree of a meridian is half the factor times π/180.
    EXPECT_NEAR(GreatCircleDistance(0, 0, degree, 0), 12734889.314245 / 2 * degree, 1e-6);
    // The equator is a great circle too, so a degree along it is as long as one along a meridian.
    EXPECT_NEAR(GreatCircleDistance(0, 0, 0, degree), 12734889.314245 / 2 * degree, 1e-6);
    EXPECT_EQ(GreatCircleDistance(55 * degree, 37 * degree, 55 * degree, 37 * degree), 0);
    // Along a parallel the distance shrinks with the cosine of the latitude.
    const double along60 = GreatCircleDistance(60 * degree, 0, 60 * degree, 0.001 * degree);
    // The cosine of 60° is 0.5. The arc is kept tiny because a longer great circle would leave the
    // parallel and be shorter than it.
    EXPECT_NEAR(along60, 12734889.314245 / 2 * 0.001 * degree * 0.5, 1e-3);
    // Symmetric.
    EXPECT_DOUBLE_EQ(GreatCircleDistance(0.9, 0.6, 0.95, 0.7), GreatCircleDistance(0.95, 0.7, 0.9, 0.6));
}
