/*
 * Converts between radius, curvature and rich, and computes accelerations, ramp slopes, permitted
 * speeds and combined indices from them. The functions are independent and keep no changing state;
 * the formulas share one curvature scale, 50000 / radius. Degenerate input mostly yields a fixed
 * substitute value instead of a division by zero.
 */
#include "baselib/math/trackformulas.h"

#include "baselib/math/lineequation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Also serves as the radius reported for track that is almost straight.
constexpr double CurvatureUnit = 50000;
constexpr double MaxDouble = std::numeric_limits<double>::max();

double CubeRoot(double v)
{
    // pow has no real root of a negative base; take the root of the magnitude instead.
    return v < 0 ? -std::pow(-v, 1.0 / 3) : std::pow(v, 1.0 / 3);
}

} // namespace

// Agrees with CalcAnpByRadius, because 50000 / 650000 is 1 / 13: speed 100, curvature 50 (radius
// 1000) and level 100 give 0.769 - 0.61, about 0.16.
double CalcAnp(double speed, double curvature, double level)
{
    return speed * speed * curvature / 650000 - 0.0061 * level;
}

double CalcAnpByRadius(double speed, double radius, double level)
{
    return speed * speed / (13 * radius) - 0.0061 * level;
}

// The 3.6 turns km/h into m/s, so the result is a change per second: 0.5 over a length of 50 at 72
// km/h gives 0.2. The sign follows the order of the ends.
double CalcPsi(double speed, double anp1, double anp2, double x1, double x2)
{
    if (x2 == x1)
        return 0;
    return (anp2 - anp1) * speed / ((x2 - x1) * 3.6);
}

double CalcPsiByCurvature(double speed, double curvature1, double curvature2, double level1, double level2,
                          double x1, double x2)
{
    if (x2 == x1)
        return 0;
    return (CalcAnp(speed, curvature2, level2) - CalcAnp(speed, curvature1, level1)) * speed / ((x2 - x1) * 3.6);
}

double CalcRampSlope(double a, double b, double c, double d)
{
    if (c == d)
        return 0;
    return std::abs((a - b) / (c - d));
}

// Radii from -1 to 1, zero included, all give 50000, which keeps the division away from zero.
double RadiusToCurvature(double radius)
{
    return std::abs(radius) > 1 ? CurvatureUnit / radius : CurvatureUnit;
}

// Zero curvature has no finite radius; the largest double stands for it.
double CurvatureToRadius(double curvature)
{
    return curvature == 0 ? MaxDouble : CurvatureUnit / curvature;
}

double CurvatureToRich(double curvature)
{
    return curvature / RichToCurvatureFactor;
}

double RichToCurvature(double rich)
{
    return rich * RichToCurvatureFactor;
}

// The factor depends only on the product of the chord parts, which must not be zero: parts 5 and
// 10 give 2, so curvature 30 becomes 15. RichToCurvatureByChord is the inverse.
double CurvatureToRichByChord(double curvature, double a, double b)
{
    return curvature / (100 / (a * b));
}

double RichToCurvatureByChord(double rich, double a, double b)
{
    return 100 / (a * b) * rich;
}

// The root loses the sign, so it is put back at the end. A rich of 50 gives x = 0.05 and a radius
// of about 713.5.
double RichToRadiusExact(double rich)
{
    if (std::abs(rich) < 1)
        return CurvatureUnit;
    const double x = rich / 1000;
    // 319.57 = 17.4² + 4.1²; 5089.4 is (17.4·4.1)² as the measuring system rounds it.
    const double radius = 0.5 * std::sqrt(x * x + 319.57 + 5089.4 / (x * x));
    return x < 0 ? -radius : radius;
}

// Excludes 50000, the value RichToRadiusExact gives for a rich near zero, and negative radii as
// well.
bool IsValidRadius(double radius)
{
    return radius >= 1 && radius < CurvatureUnit;
}

double KmhToMs(double speed)
{
    return speed * 1000 / 3600;
}

// The speed is the real root of v³ + 3pv + 2q = 0 by Cardano's formula, rounded down to a multiple
// of 5: 87.3 gives 85. When m is not positive, as when either radius or length is zero, v becomes
// -1 and the result is -5.
int CalcInsertionSpeed(const VCurveEndInfo& end1, const VCurveEndInfo& end2, double length)
{
    // The length counts only in tiers: 4 gives 0, 12 gives 5 and 20 gives 15.
    const double a = length < 5 ? 0 : length < 15 ? 5 : 15;
    // Reverse curves close together need the larger margin.
    const double d = end1.sign != end2.sign && a < 5 ? 0.6 : 0.3;
    const double p1 = end1.radius * end1.length;
    const double p2 = end2.radius * end2.length;
    const double s = p1 + p2;
    const double l = s == 0 ? 0 : p1 * p2 / s;
    const double p = (end1.ramp + end2.ramp) / 1000 * (-26.5) * l;
    const double q = (a + 17) * (-23.3) * l * d / 17;
    const double m = p * p * p + q * q;
    const double v = m > 0 ? CubeRoot(-q - std::sqrt(m)) + CubeRoot(std::sqrt(m) - q) : -1;
    const double speed = std::floor(v / 5) * 5;
    // Out-of-range input (NaN, infinities) gives no speed rather than an undefined integer.
    if (!(std::abs(speed) <= std::numeric_limits<int>::max()))
        return -5;
    return static_cast<int>(std::lround(speed));
}

// The weighted mean of the four values after each is divided by its own constant: 2.1, 2.1, 2 and
// 3 with equal weights give 1. Without any weight the result is -1.
float CalcCombinedIndex(float s1, float s2, float s3, float s4, int w1, int w2, int w3, int w4)
{
    if (w1 == 0 && w2 == 0 && w3 == 0 && w4 == 0)
        return -1;
    const float f1 = static_cast<float>(w1), f2 = static_cast<float>(w2);
    const float f3 = static_cast<float>(w3), f4 = static_cast<float>(w4);
    return ((f3 * s3 * 0.5f + f4 * s4 / 3.0f) + f1 * s1 / 2.1f + f2 * s2 / 2.1f) / static_cast<float>(w1 + w2 + w3 + w4);
}

// Differs from CalcCombinedIndex only in halving s4 instead of taking a third of it.
float CalcCombinedIndexHalf(float s1, float s2, float s3, float s4, int w1, int w2, int w3, int w4)
{
    if (w1 == 0 && w2 == 0 && w3 == 0 && w4 == 0)
        return -1;
    const float f1 = static_cast<float>(w1), f2 = static_cast<float>(w2);
    const float f3 = static_cast<float>(w3), f4 = static_cast<float>(w4);
    return ((f3 * s3 * 0.5f + f4 * s4 * 0.5f) + f1 * s1 / 2.1f + f2 * s2 / 2.1f) / static_cast<float>(w1 + w2 + w3 + w4);
}

double CombinedIndexToSpeed(double index)
{
    // The outermost rows repeat the end speeds, so the first and last pieces are flat and need no
    // separate case.
    static const std::array<VPlanePoint, 14> table{{
        {-MaxDouble, 250}, {0.4, 250}, {0.44, 220}, {0.51, 200}, {0.59, 180}, {0.68, 160}, {0.8, 140},
        {1, 120}, {1.28, 100}, {1.55, 80}, {1.85, 60}, {2.25, 40}, {2.75, 15}, {MaxDouble, 15},
    }};
    for (std::size_t i = 1; i < table.size(); ++i)
    {
        const double low = std::min(table[i - 1].x, table[i].x);
        const double high = std::max(table[i - 1].x, table[i].x);
        if (low <= index && index <= high)
            return VLineEquation::FromTwoPoints(table[i - 1], table[i]).GetY(index);
    }
    // Reached only by NaN and the infinities, which lie in no piece.
    return 0;
}
