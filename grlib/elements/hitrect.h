#pragma once

// The pixel rectangle of what an element painted last, for its hit test: strict on all four
// sides, and nothing is hit before the first paint.
class VHitRect
{
public:
    void Set(double left, double top, double right, double bottom);
    bool Contains(double x, double y) const;

private:
    bool painted = false;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};
