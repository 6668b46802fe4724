#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

class VAxes;
class VDataProvider;

struct VPixelPoint
{
    double x = 0;
    double y = 0;
};

// A dash on paper, millimetres on and off; {0, 0} is solid.
struct VDash
{
    double on = 0;
    double off = 0;

    bool IsSolid() const { return on == 0 && off == 0; }
};

// The look of a point: the first colour and dash for flags 0, the second ones otherwise.
struct VLineStyle
{
    std::uint32_t color = 0;
    VDash dash;
};

struct VStyledPolyline
{
    std::vector<VPixelPoint> points;
    VLineStyle style;
};

// A polyline is closed once it holds this many points; the buffer is reserved for them.
constexpr std::size_t POLYLINE_CHUNK = 750;
// A segment crossing the wrapped area's edges more often than this is drawn as one vertical run:
// a corrupt value of 3.4e38 would otherwise give more crossings than can be drawn.
constexpr int MAX_WRAP_CROSSINGS = 4;

// The points where the segment from (x0, y0) to (x1, y1), in data units, leaves the wrapped area
// and enters it again, in pixels of the area: each crossing of the bottom edge gives (x, H) then
// (x, 0), each of the top edge (x, 0) then (x, H). Only for X increasing from the first point to
// the second; nothing when either point is not finite.
std::vector<VPixelPoint> WrapCrossings(const VAxes& axes, double x0, double y0, double x1, double y1);

// The pixel points of first .. last, chained into polylines: a point on the previous one's pixel
// (within one unit in the last place) is skipped, a polyline takes the style of its first point,
// is cut where the flags change when the two colours differ and once it holds POLYLINE_CHUNK
// points. With crossings the wrap crossings of each segment lie between its points. Points whose
// pixel is not finite are left out; the others are limited by LimitPixel.
std::vector<VStyledPolyline> CollectPolylines(const VDataProvider& provider, const VAxes& axes, std::size_t first,
                                              std::size_t last, const VLineStyle& style,
                                              const VLineStyle& flaggedStyle, bool crossings);

// Pixels are kept within this distance of the area: cairo's fixed-point coordinates overflow
// far beyond it, and a corrupt value of 3.4e38 would draw from a point that is nowhere.
constexpr double PIXEL_LIMIT = 1e6;

// The point's pixel clamped to PIXEL_LIMIT; a non-finite coordinate stays as it is.
inline VPixelPoint LimitPixel(double x, double y)
{
    auto limit = [](double v) { return std::isfinite(v) ? std::clamp(v, -PIXEL_LIMIT, PIXEL_LIMIT) : v; };
    return {limit(x), limit(y)};
}
bool IsFinitePixel(const VPixelPoint& p);

// Sets the style's colour and its dash, turned into pixels by the axes.
void ApplyLineStyle(cairo_t* cr, const VAxes& axes, const VLineStyle& style);
// The graph's line width of millimetres in pixels, one at least.
void ApplyLineWidth(cairo_t* cr, const VAxes& axes, double widthMm);
// The visible index span first .. last of the provider in its axes' window; false when nothing
// is visible.
bool GetVisibleSpan(const VDataProvider& provider, const VAxes& axes, std::size_t& first, std::size_t& last);
