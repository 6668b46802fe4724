/*
 * Keeps the rectangle of the latest Set, replacing the earlier one, and tests points against it.
 */
#include "grlib/elements/hitrect.h"

void VHitRect::Set(double left, double top, double right, double bottom)
{
    painted = true;
    this->left = left;
    this->top = top;
    this->right = right;
    this->bottom = bottom;
}

bool VHitRect::Contains(double x, double y) const
{
    // A rectangle with left equal to right contains nothing.
    return painted && left < x && x < right && top < y && y < bottom;
}
