#include "grlib/glyphs/profilebridgepainters.h"

#include "baselib/math/numeric.h"
#include "grlib/axes/axes.h"
#include "grlib/glyphs/glyphpen.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double STEM = 2.3;
constexpr double MAX_DRAWN_PIXELS = 1e12;

// The drawn length in centimetres of the vertical conversion: whole steps of the horizontal one,
// at least one; a length that is no finite number gives one step, and no deck is longer than
// the pixels a double still tells apart.
double DrawnLength(const VAxes& axes, const VGlyphPen& pen, double length, double stepCm)
{
    const double step = axes.CmToPixelsX(stepCm);
    const double pixels = axes.CmToPixelsX(axes.UnitsToCmX(length));
    if (!std::isfinite(pixels) || !(pixels >= step))
        return pen.FromPixels(step);
    return pen.FromPixels(RoundToStep(std::min(pixels, MAX_DRAWN_PIXELS), step));
}

// The part of a deck from -L/2 to L/2 that can show within the clip, widened by a margin that keeps
// its cut ends and the cells that reach into the clip out of sight. cairo bounds every clip, so the
// cells built stay as few as the clip is wide.
struct VDeckSpan
{
    double left = 0;
    double right = 0;
    bool IsEmpty() const { return right < left; }
};

VDeckSpan VisibleDeck(cairo_t* cr, const VGlyphPen& pen, double drawn, double margin)
{
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    const double widen = margin + pen.FromPixels(cairo_get_line_width(cr));
    const double visibleLeft = pen.FromPixels(x1) - widen;
    const double visibleRight = pen.FromPixels(x2) + widen;
    return {std::max(-drawn / 2, visibleLeft), std::min(drawn / 2, visibleRight)};
}

// The cells i = 0 .. whole part of L / cell, each starting at i * cell - L/2, that meet the span.
struct VCellRange
{
    double first = 0;
    double last = -1;
};

VCellRange CellsInSpan(double drawn, double cell, const VDeckSpan& span)
{
    const double count = std::floor(drawn / cell);
    const double first = std::max(0.0, std::floor((span.left + drawn / 2) / cell) - 1);
    const double last = std::min(count, std::ceil((span.right + drawn / 2) / cell));
    return {first, last};
}

} // namespace

VGlyphBox DrawBridge1Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double length)
{
    VGlyphPen pen(cr, *axes);
    const double drawn = DrawnLength(*axes, pen, length, 0.3);
    const VDeckSpan deck = VisibleDeck(cr, pen, drawn, 0);
    if (!deck.IsEmpty())
        pen.Rectangle(deck.left, deck.right, 0, 0.2);
    if (deck.left == -drawn / 2)
        pen.Segment(-drawn / 2, 0.2, -drawn / 2, 0.6);
    if (deck.right == drawn / 2)
        pen.Segment(drawn / 2, 0.2, drawn / 2, 0.6);
    pen.Segment(0, 0.2, 0, STEM);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawBridge2Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double length)
{
    VGlyphPen pen(cr, *axes);
    const double drawn = DrawnLength(*axes, pen, length, 0.3);
    const double foot = pen.H(0.05);
    const VDeckSpan deck = VisibleDeck(cr, pen, drawn, foot);
    const bool leftEnd = deck.left == -drawn / 2;
    const bool rightEnd = deck.right == drawn / 2;
    if (!deck.IsEmpty()) {
        pen.Rectangle(deck.left, deck.right, 0, 0.2);
        pen.FillKept();
    }
    if (leftEnd) {
        pen.Segment(-drawn / 2, 0.2, -drawn / 2, 0.6);
        pen.Rectangle(-drawn / 2 - foot, -drawn / 2, 0.4, 0.6);
        pen.FillKept();
    }
    if (rightEnd) {
        pen.Rectangle(drawn / 2, drawn / 2 + foot, 0.4, 0.6);
        pen.FillKept();
        pen.Segment(drawn / 2, 0.2, drawn / 2, 0.6);
    }
    pen.Segment(0, 0.2, 0, STEM);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawBridge3Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double length)
{
    VGlyphPen pen(cr, *axes);
    const double drawn = DrawnLength(*axes, pen, length, 0.3);
    const double cell = pen.H(0.3);
    const VDeckSpan deck = VisibleDeck(cr, pen, drawn, cell);
    if (!deck.IsEmpty())
        pen.Rectangle(deck.left, deck.right, 0, 0.4);
    pen.Segment(0, 0.4, 0, STEM);
    pen.StrokeKept();
    const VGlyphBox box = pen.GetBox();
    // The caller's clip stays: the deck's clip goes with the saved state.
    cairo_save(cr);
    pen.Clip();
    const VCellRange cells = CellsInSpan(drawn, cell, deck);
    for (double i = cells.first; i <= cells.last; ++i) {
        const double g = i * cell - drawn / 2;
        pen.Segment(g, 0, g + cell, 0.4);
        pen.Segment(g + cell, 0, g, 0.4);
    }
    pen.Stroke();
    cairo_restore(cr);
    return box;
}

VGlyphBox DrawBridge4Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double length)
{
    VGlyphPen pen(cr, *axes);
    const double drawn = DrawnLength(*axes, pen, length, 1.2);
    const double half = pen.H(0.3);
    const double cell = pen.H(0.6);
    const VDeckSpan deck = VisibleDeck(cr, pen, drawn, cell);
    if (!deck.IsEmpty()) {
        const double left = deck.left;
        const double right = deck.right;
        const double topLeft = left == -drawn / 2 ? left + half : left;
        const double topRight = right == drawn / 2 ? right - half : right;
        pen.Polyline({{left, 0}, {topLeft, -0.6}, {topRight, -0.6}, {right, 0}, {left, 0}});
    }
    pen.Segment(0, 0, 0, STEM);
    pen.StrokeKept();
    const VGlyphBox box = pen.GetBox();
    cairo_save(cr);
    pen.Clip();
    const VCellRange cells = CellsInSpan(drawn, cell, deck);
    for (double i = cells.first; i <= cells.last; ++i) {
        const double l = i * cell - drawn / 2;
        pen.Polyline({{l, 0}, {l + half, -0.6}, {l + cell, 0}});
        pen.Segment(l, 0, l, -0.6);
        pen.Segment(l + half, 0, l + half, -0.6);
    }
    pen.Stroke();
    cairo_restore(cr);
    return box;
}
