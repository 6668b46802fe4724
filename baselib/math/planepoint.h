#pragma once

// A point of the plane: a chart or plan position, a table entry (x, y) of a function.
struct VPlanePoint
{
    double x = 0;
    double y = 0;

    bool operator==(const VPlanePoint&) const = default;
};
