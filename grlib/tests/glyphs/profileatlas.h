#pragma once

#include "grlib/tests/glyphs/glyphcanvas.h"

#include <gtest/gtest.h>

#include <vector>

using VSidePainter = VGlyphBox (*)(cairo_t*, const std::shared_ptr<VAxes>&, int);
// The painter called with the side.
VGlyphPaint WithSide(VSidePainter paint, int side);

// The sides every atlas row shows: left, none, right.
inline const std::vector<int> ATLAS_SIDES = {-1, 0, 1};

// Painters side by side in a grid of cells of the given size in pixels, each anchored at the
// point given from its cell's top left corner, on one white picture: row by row, as many columns
// as the first row holds.
VTestPicture PaintAtlas(const std::vector<std::vector<VGlyphPaint>>& rows, int cellWidth, int cellHeight,
                        double anchorX, double anchorY);

// Whether two boxes agree within a hundredth of a pixel (cairo keeps paths in 1/256 pixels).
::testing::AssertionResult BoxesAgree(const VGlyphBox& actual, const VGlyphBox& expected);
