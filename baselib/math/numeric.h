#pragma once

#include "baselib/math/planepoint.h"

#include <cmath>
#include <cstdint>
#include <string>

// Rounding half up: floor(x + 0.5). Inline: the norm tests round every value they judge.
inline double Round(double x)
{
    return std::floor(x + 0.5);
}
// Rounded half up to `digits` decimals; x unchanged for digits = -1.
double RoundTo(double x, int digits);
double RoundToStep(double x, double step);
double FloorToStep(double x, double step);
// The nearest multiple of 1/60 (a whole minute of a degree); the lower one on a tie.
double RoundToSixtieth(double x);
// True when b is a or one of its neighbouring doubles.
bool IsNearlyEqual(double a, double b);
// |a - b| in percent of a, rounded half up.
double PercentDifference(double a, double b);
// |a - b| in percent of the mean of a and b, rounded half up.
double RelativeDifference(double a, double b);
double GaussianDensity(double x, double mean, double sigma);
// 1 at 0, else 0.
double UnitImpulse(double x);
// Signed area under the segment from p1 to p2.
double TrapezoidArea(const VPlanePoint& p1, const VPlanePoint& p2);
// A gradient as "1/N" with its sign ("-1/40"); "0" for gradients within ±0.01.
std::wstring FormatGradient(double gradient);
// Rotation by n mod 32 bits.
std::uint32_t RotateLeft32(std::uint32_t value, int n);
std::uint32_t RotateRight32(std::uint32_t value, int n);
