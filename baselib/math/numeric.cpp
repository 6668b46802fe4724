/*
 * Independent helpers for rounding, comparing and formatting numbers, with no shared state.
 * RoundTo and RoundToStep add a half and take the floor, so halves go towards positive infinity:
 * -2.5 becomes -2.
 */
#include "baselib/math/numeric.h"

#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>

double RoundTo(double x, int digits)
{
    // -1 means no rounding, not tens; other negative digits do round, so -2 turns 1234 into 1200.
    if (digits == -1)
        return x;
    // The powers of ten that a double holds exactly, the very values pow gives, without its cost
    // on every frame of a trip.
    static constexpr double exactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double scale = digits >= 0 && digits < int(std::size(exactPowers)) ? exactPowers[digits]
                                                                             : std::pow(10.0, digits);
    return std::floor(scale * x + 0.5) / scale;
}

double RoundToStep(double x, double step)
{
    return std::floor(x / step + 0.5) * step;
}

double FloorToStep(double x, double step)
{
    return std::floor(x / step) * step;
}

double RoundToSixtieth(double x)
{
    const double above = std::ceil(60 * x) / 60;
    const double below = std::floor(60 * x) / 60;
    // Takes the nearer sixtieth, and the lower one on a tie.
    return std::abs(below - x) > std::abs(above - x) ? above : below;
}

bool IsNearlyEqual(double a, double b)
{
    constexpr double max = std::numeric_limits<double>::max();
    // True when b is a itself or the double next to it on either side; false for NaN.
    return std::nextafter(a, -max) <= b && b <= std::nextafter(a, max);
}

double PercentDifference(double a, double b)
{
    // Relative to a, so the order matters: 50 and 40 give 20, 40 and 50 give 25.
    return std::floor(std::abs(a - b) * 100 / a + 0.5);
}

double RelativeDifference(double a, double b)
{
    // Relative to the mean of the two, hence 200: 50 and 40 give 2000 / 90, rounded to 22, in
    // either order.
    return std::floor(std::abs((a - b) * 200 / (a + b)) + 0.5);
}

double GaussianDensity(double x, double mean, double sigma)
{
    constexpr double sqrtTwoPi = 2.5066282746310002;
    const double d = x - mean;
    return std::exp(-d * d / (2 * sigma * sigma)) / (sqrtTwoPi * sigma);
}

double UnitImpulse(double x)
{
    return x == 0 ? 1 : 0;
}

double TrapezoidArea(const VPlanePoint& p1, const VPlanePoint& p2)
{
    // The area is signed: it is negative when p2 lies left of p1 and the heights are positive.
    return (p1.y + p2.y) * (p2.x - p1.x) * 0.5;
}

std::wstring FormatGradient(double gradient)
{
    // NaN has no gradient to show either.
    if ((gradient >= -0.01 && gradient <= 0.01) || std::isnan(gradient))
        return L"0";
    const int sign = gradient >= 0 ? 1 : -1;
    // The sign goes into the numerator, so -0.02 becomes "-1/50".
    return std::to_wstring(sign) + L"/" + std::to_wstring(std::llround(std::abs(1 / gradient)));
}

std::uint32_t RotateLeft32(std::uint32_t value, int n)
{
    // The remainder keeps the sign of n, and rotl turns a negative count into a right rotation.
    return std::rotl(value, n % 32);
}

std::uint32_t RotateRight32(std::uint32_t value, int n)
{
    return std::rotr(value, n % 32);
}
