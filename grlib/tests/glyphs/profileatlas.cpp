/*
 * Composes glyph painters into one atlas picture and compares glyph boxes for the tests. A painter
 * that takes a side is first bound to one by WithSide, which makes it a plain VGlyphPaint that
 * PaintAtlas can place in its grid.
 */
#include "grlib/tests/glyphs/profileatlas.h"

#include <gtest/gtest.h>

#include <cmath>

VGlyphPaint WithSide(VSidePainter paint, int side)
{
    return [=](cairo_t* cr, const std::shared_ptr<VAxes>& axes) { return paint(cr, axes, side); };
}

VTestPicture PaintAtlas(const std::vector<std::vector<VGlyphPaint>>& rows, int cellWidth, int cellHeight,
                        double anchorX, double anchorY)
{
    const int columns = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    VGlyphCanvas canvas(cellWidth * columns, cellHeight * static_cast<int>(rows.size()));
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (std::size_t column = 0; column < rows[row].size(); ++column)
            canvas.Paint(cellWidth * column + anchorX, cellHeight * row + anchorY, rows[row][column]);
    return canvas.Picture();
}

::testing::AssertionResult BoxesAgree(const VGlyphBox& actual, const VGlyphBox& expected)
{
    // A NaN coordinate makes the comparison false, so such a box is reported as a failure even
    // when both boxes hold NaN in the same place.
    const auto near = [](double a, double b) { return std::abs(a - b) < 0.01; };
    if (near(actual.x1, expected.x1) && near(actual.y1, expected.y1) && near(actual.x2, expected.x2) &&
        near(actual.y2, expected.y2))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "box " << actual.x1 << ", " << actual.y1 << ", " << actual.x2 << ", "
                                         << actual.y2 << " instead of " << expected.x1 << ", " << expected.y1 << ", "
                                         << expected.x2 << ", " << expected.y2;
}
