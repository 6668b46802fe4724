/*
 * Finds the centre as the point equally far from all three points, which gives two linear
 * equations, then measures the radius from p1.
 */
#include "baselib/math/circle.h"

#include "baselib/core/exception.h"

#include <cmath>

VCircle CircleByThreePoints(const VPlanePoint& p1, const VPlanePoint& p2, const VPlanePoint& p3)
{
    const double b = p2.x - p1.x;
    const double c = p2.y - p1.y;
    const double d = p3.x - p1.x;
    const double e = p3.y - p1.y;
    const double f = (p2.y + p1.y) * c + (p2.x + p1.x) * b;
    const double g = (p3.y + p1.y) * e + (p3.x + p1.x) * d;
    // Four times the signed area of the triangle, and the divisor below: zero means no single
    // circle exists.
    const double h = 2 * ((p3.y - p2.y) * b - (p3.x - p2.x) * c);
    if (h == 0)
        throw MakeLocatedError("Exception raised at %1%:%2%", __FILE__, __LINE__);

    VCircle circle;
    circle.centre = {(f * e - g * c) / h, (g * b - f * d) / h};
    const double dx = p1.x - circle.centre.x;
    const double dy = p1.y - circle.centre.y;
    circle.radius = std::sqrt(dx * dx + dy * dy);
    return circle;
}
