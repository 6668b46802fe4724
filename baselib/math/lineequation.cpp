/*
 * Builds lines in general form and answers questions about slope, distance and crossing.
 * Coefficients are kept as computed, not scaled to a common form, so one line can have several
 * sets of them that operator== tells apart.
 */
#include "baselib/math/lineequation.h"

#include <cmath>
#include <numbers>

VLineEquation VLineEquation::FromCoefficients(double a, double b, double c)
{
    return VLineEquation(a, b, c);
}

VLineEquation VLineEquation::FromTwoPoints(const VPlanePoint& p1, const VPlanePoint& p2)
{
    const double a = p1.y - p2.y;
    if (a == 0)
        return Horizontal(p1.y);
    // Points (0, 0) and (1, 2) give a = -2, b = 1, c = 0, that is y = 2x.
    return VLineEquation(a, p2.x - p1.x, p1.x * p2.y - p1.y * p2.x);
}

VLineEquation VLineEquation::FromPointAndAngle(const VPlanePoint& p, double angle)
{
    // An angle from the y axis is turned into one from the x axis: π/4 gives slope 1.
    const double a = std::tan(std::numbers::pi / 2 - angle);
    return VLineEquation(a, -1, p.y - a * p.x);
}

VLineEquation VLineEquation::Horizontal(double value)
{
    return VLineEquation(0, -1, value);
}

double VLineEquation::GetY(double x) const
{
    return -(a * x + c) / b;
}

double VLineEquation::GetYIntercept() const
{
    return b == 0 ? 0 : -c / b;
}

double VLineEquation::GetSlope() const
{
    return b == 0 ? 0 : -a / b;
}

bool VLineEquation::IsParallel(const VLineEquation& other) const
{
    return a * other.b == other.a * b;
}

double VLineEquation::SignedDistance(const VPlanePoint& p) const
{
    return (a * p.x + b * p.y + c) / std::hypot(a, b);
}

VPlanePoint IntersectLines(const VLineEquation& l1, const VLineEquation& l2)
{
    const double a1 = l1.GetA(), b1 = l1.GetB(), c1 = l1.GetC();
    const double a2 = l2.GetA(), b2 = l2.GetB(), c2 = l2.GetC();
    // These are the products whose difference is d, so parallel lines leave before a division by
    // zero.
    if (b1 * a2 == b2 * a1)
        return {0, 0};
    const double d = a1 * b2 - a2 * b1;
    return {-(b2 * c1 - b1 * c2) / d, -(a1 * c2 - a2 * c1) / d};
}

double AngleBetweenLines(const VLineEquation& l1, const VLineEquation& l2)
{
    const double m1 = l1.GetSlope();
    const double m2 = l2.GetSlope();
    // Slopes 1 and 0 give π/4; perpendicular slopes 1 and -1 divide by zero and give π/2.
    return std::atan((m1 - m2) / (1 + m1 * m2));
}
