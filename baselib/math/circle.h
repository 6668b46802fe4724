#pragma once

#include "baselib/math/planepoint.h"

struct VCircle
{
    VPlanePoint centre;
    double radius = 0;
};

// The circle through three points. Throws std::runtime_error "Exception raised at file:line"
// when the points are collinear or coincide.
VCircle CircleByThreePoints(const VPlanePoint& p1, const VPlanePoint& p2, const VPlanePoint& p3);
