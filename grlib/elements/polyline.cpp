/*
 * Turns a provider's points into styled pixel polylines and sets up cairo to stroke them.
 * GetVisibleSpan yields the index span that CollectPolylines then walks, limiting pixels, dropping
 * repeats and, on a wrapped axis, asking WrapCrossings for the edge points between two neighbours.
 * The span must have been accepted by GetVisibleSpan first, since the walk reads the provider
 * without checking indices. No state is kept between calls.
 */
#include "grlib/elements/polyline.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/providers/dataprovider.h"

#include <algorithm>
#include <cmath>

namespace {

// Steps from a towards b by the smallest possible amount and sees whether that reaches b. A NaN on
// either side gives false.
bool WithinOneUlp(double a, double b)
{
    return a == b || std::nextafter(a, b) == b;
}

// The pixel Y of YToPixel before the modulo and the floor.
double UnwrappedPixelY(const VAxes& axes, double y)
{
    // The origin is a percentage of the height: with h = 200 and an origin of 50 the origin value
    // lies at pixel 100, and larger values give smaller pixels.
    const double h = axes.GetAreaHeight();
    return axes.GetOriginY() * h / 100 - axes.CmToPixelsY(axes.UnitsToCmY(y - axes.GetOriginValueY()));
}

// X of the line through (a, t) and (b, u) at height y.
double CrossingX(double a, double t, double b, double u, double y)
{
    return a + (b - a) * (y - t) / (u - t);
}

} // namespace

std::vector<VPixelPoint> WrapCrossings(const VAxes& axes, double x0, double y0, double x1, double y1)
{
    std::vector<VPixelPoint> result;
    const double h = axes.GetAreaHeight();
    const double a = axes.XToPixel(x0);
    const double b = axes.XToPixel(x1);
    const double t0 = UnwrappedPixelY(axes, y0);
    const double rise = UnwrappedPixelY(axes, y1) - t0;
    // The comparisons are negated so that a NaN height also ends here; a < b rules out vertical
    // and backward segments.
    if (!(h > 0) || !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(t0) || !std::isfinite(rise) || !(a < b))
        return result;
    // t shifted into [0, H) at once, u by the same: subtracting H step by step never ends for a
    // value so large that t - H equals t.
    double t = std::fmod(t0, h);
    // fmod keeps the sign of its first argument: with h = 100, -130 gives -30, and adding h makes
    // it 70.
    if (t < 0)
        t += h;
    const double u = t + rise;
    // A segment this steep gets just its first crossing, after which both loops break.
    const bool runAway = std::fabs(u - t) > MAX_WRAP_CROSSINGS * h;
    if (u > h)
    {
        // With h = 100, t = 50 and u = 250 the bottom edge is crossed at heights 100 and 200, a
        // quarter and three quarters of the way from a to b; k = 3 falls beyond b and ends the
        // loop.
        for (int k = 1; k <= MAX_WRAP_CROSSINGS; ++k)
        {
            const double x = CrossingX(a, t, b, u, k * h);
            if (!(x > a && x < b))
                break;
            result.push_back({x, h});
            result.push_back({x, 0});
            if (runAway)
                break;
        }
    }
    else if (u < 0)
    {
        // Starts at 0 because the first edge met going up is height 0, followed by -h, -2h and so
        // on.
        for (int k = 0; k <= MAX_WRAP_CROSSINGS; ++k)
        {
            const double x = CrossingX(a, t, b, u, -k * h);
            if (!(x > a && x < b))
                break;
            result.push_back({x, 0});
            result.push_back({x, h});
            if (runAway)
                break;
        }
    }
    return result;
}

std::vector<VStyledPolyline> CollectPolylines(const VDataProvider& provider, const VAxes& axes, std::size_t first,
                                              std::size_t last, const VLineStyle& style,
                                              const VLineStyle& flaggedStyle, bool crossings)
{
    std::vector<VStyledPolyline> finished;
    VStyledPolyline current;
    current.points.reserve(POLYLINE_CHUNK);
    const bool cutOnFlags = style.color != flaggedStyle.color;
    std::size_t previous = first;
    bool hasPrevious = false;
    auto close = [&] {
        if (current.points.empty())
            return;
        finished.push_back(std::move(current));
        current = VStyledPolyline();
        current.points.reserve(POLYLINE_CHUNK);
    };
    for (std::size_t i = first; i <= last; ++i)
    {
        const double x = provider.GetX(i);
        const double y = provider.GetY(i);
        const VPixelPoint p = LimitPixel(axes.XToPixel(x), axes.YToPixel(y));
        // A point that is not finite does not close the polyline, so its finite neighbours are
        // joined directly.
        if (IsFinitePixel(p))
        {
            if (current.points.empty())
            {
                current.points.push_back(p);
                current.style = provider.GetFlags(i) != 0 ? flaggedStyle : style;
            }
            else if (!(WithinOneUlp(p.x, current.points.back().x) && WithinOneUlp(p.y, current.points.back().y)))
            {
                // The crossings need data units, which is why the previous point is remembered by
                // index and not by pixel.
                if (crossings && hasPrevious)
                {
                    const auto wraps =
                        WrapCrossings(axes, provider.GetX(previous), provider.GetY(previous), x, y);
                    current.points.insert(current.points.end(), wraps.begin(), wraps.end());
                }
                current.points.push_back(p);
            }
            previous = i;
            hasPrevious = true;
        }
        // At the last index one of the two branches always closes, so no collected point stays
        // behind in current.
        if (cutOnFlags && i > 0 && provider.GetFlags(i - 1) != provider.GetFlags(i))
            close();
        else if (current.points.size() >= POLYLINE_CHUNK || i == last)
            close();
    }
    return finished;
}

bool IsFinitePixel(const VPixelPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

void ApplyLineStyle(cairo_t* cr, const VAxes& axes, const VLineStyle& style)
{
    SetSourceColor(cr, style.color);
    // Dashes are in millimetres and the axes convert centimetres, hence the division by 10.
    SetDash(cr, axes.CmToPixelsX(style.dash.on / 10), axes.CmToPixelsX(style.dash.off / 10));
}

void ApplyLineWidth(cairo_t* cr, const VAxes& axes, double widthMm)
{
    SetLineWidth(cr, axes.CmToPixelsX(widthMm / 10));
}

bool GetVisibleSpan(const VDataProvider& provider, const VAxes& axes, std::size_t& first, std::size_t& last)
{
    const auto ranges = provider.GetVisibleRanges(axes.GetVisibleMinX(), axes.GetVisibleMaxY(),
                                                  axes.GetVisibleMaxX(), axes.GetVisibleMinY());
    if (ranges.size() < 2)
        return false;
    // Only the outer ends of the ranges are used, so points between two separate ranges are part
    // of the span.
    first = ranges.front();
    last = ranges.back();
    // Callers loop up to and including last, so it must be an existing index.
    return first <= last && last < provider.GetCount();
}
