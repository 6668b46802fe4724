#pragma once

// What a glyph painter drew, in its user space around the anchor (pixels, y downwards): the
// profile element places the object's label below y2.
struct VGlyphBox
{
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;

    bool operator==(const VGlyphBox&) const = default;
};
