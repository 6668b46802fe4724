#pragma once

#include "baselib/math/planepoint.h"

// A straight line in general form: the points with a·x + b·y + c = 0. b = 0 is a vertical line.
class VLineEquation
{
public:
    // The horizontal line y = 0.
    VLineEquation() = default;

    static VLineEquation FromCoefficients(double a, double b, double c);
    // Through two points; two points with the same y (also one point given twice) give the
    // horizontal line through them, two points with the same x a vertical line.
    static VLineEquation FromTwoPoints(const VPlanePoint& p1, const VPlanePoint& p2);
    // Through a point at an angle (radians) measured from the y axis, as courses are.
    static VLineEquation FromPointAndAngle(const VPlanePoint& p, double angle);
    // The horizontal line y = value.
    static VLineEquation Horizontal(double value);

    double GetA() const { return a; }
    double GetB() const { return b; }
    double GetC() const { return c; }

    // The y at x; a vertical line gives an infinity or NaN.
    double GetY(double x) const;
    // The y at x = 0; 0 for a vertical line.
    double GetYIntercept() const;
    // dy/dx; 0 for a vertical line.
    double GetSlope() const;
    // Exact comparison of the directions.
    bool IsParallel(const VLineEquation& other) const;
    // (a·x + b·y + c) / √(a² + b²): the distance of the point from the line, signed by the side
    // it lies on. Through two points with different y the points left of the direction from the
    // first to the second are positive; the horizontal line of FromTwoPoints and Horizontal has
    // the points above it negative. Not finite for the degenerate line a = b = 0.
    double SignedDistance(const VPlanePoint& p) const;

    bool operator==(const VLineEquation&) const = default;

private:
    VLineEquation(double a, double b, double c) : a(a), b(b), c(c) {}

    double a = 0;
    double b = -1;
    double c = 0;
};

// The crossing point of two lines; (0, 0) for parallel (also identical) lines.
VPlanePoint IntersectLines(const VLineEquation& l1, const VLineEquation& l2);

// The angle (radians) from the second line's direction to the first's, through their slopes;
// a vertical line counts as slope 0.
double AngleBetweenLines(const VLineEquation& l1, const VLineEquation& l2);
