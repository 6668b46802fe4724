#include "grlib/elements/linegraph.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/providers/dataprovider.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace {

// Line-to operations of one stroke, merged per pixel column of the device: the column's first
// point goes out at once; its lowest, highest and last point (in the order they came) when the
// next column starts or the stroke ends. Without merging every point goes out as it comes.
class VColumnReducer
{
public:
    VColumnReducer(cairo_t* cr, bool merge) : cr(cr), merge(merge)
    {
        double y = 0;
        cairo_user_to_device(cr, &deviceX, &y);
    }

    void LineTo(const VPixelPoint& p)
    {
        if (!merge)
        {
            cairo_line_to(cr, p.x, p.y);
            return;
        }
        if (count > 0 && ColumnOf(p) == column)
        {
            ++index;
            if (p.y < low.y)
                low = p, lowIndex = index;
            if (p.y > high.y)
                high = p, highIndex = index;
            lastPoint = p;
            ++count;
            return;
        }
        Flush();
        cairo_line_to(cr, p.x, p.y);
        Start(p);
    }

    // The point a stroke starts from begins its column.
    void Start(const VPixelPoint& p)
    {
        column = ColumnOf(p);
        low = high = lastPoint = p;
        index = lowIndex = highIndex = 0;
        count = 1;
    }

    void Flush()
    {
        if (count > 1)
        {
            const bool lowFirst = lowIndex < highIndex;
            const VPixelPoint& a = lowFirst ? low : high;
            const VPixelPoint& b = lowFirst ? high : low;
            const std::size_t ia = lowFirst ? lowIndex : highIndex;
            const std::size_t ib = lowFirst ? highIndex : lowIndex;
            if (ia > 0 && ia < index)
                cairo_line_to(cr, a.x, a.y);
            if (ib > 0 && ib < index && ib != ia)
                cairo_line_to(cr, b.x, b.y);
            cairo_line_to(cr, lastPoint.x, lastPoint.y);
        }
        count = 0;
    }

    void SetMerge(bool value) { merge = value; }

private:
    double ColumnOf(const VPixelPoint& p) const { return std::floor(p.x + deviceX); }

    cairo_t* cr;
    bool merge;
    // The device X of the user origin: the area is only translated.
    double deviceX = 0;
    double column = 0;
    VPixelPoint low, high, lastPoint;
    std::size_t index = 0, lowIndex = 0, highIndex = 0;
    std::size_t count = 0;
};

} // namespace

VLineGraph::VLineGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color,
                       std::uint32_t flaggedColor, double width, int clipMode, const VDash& dash,
                       const VDash& flaggedDash)
    : VDataElement(std::move(provider), std::move(axes)), style{color, dash}, flaggedStyle{flaggedColor, flaggedDash},
      width(width), clipMode(clipMode)
{
}

void VLineGraph::Paint(cairo_t* cr)
{
    std::size_t first = 0, last = 0;
    if (!GetVisibleSpan(*GetProvider(), *GetAxes(), first, last))
        return;
    GetAxes()->GetArea()->ClipAndTranslate(cr, clipMode);
    ApplyLineWidth(cr, *GetAxes(), width);
    cairo_new_path(cr);
    if (GetAxes()->IsWrapped())
        PaintWrapped(cr, first, last);
    else
        PaintPlain(cr, first, last);
    cairo_restore(cr);
}

std::optional<VPaintRows> VLineGraph::GetPaintRows() const
{
    if ((clipMode & CLIP_TOP) == 0 || (clipMode & CLIP_HEIGHT) == 0 || !GetProvider()->PrepareToReadAtOnce())
        return std::nullopt;
    const VArea& area = *GetAxes()->GetArea();
    return VPaintRows{area.GetTop(), area.GetTop() + area.GetHeight()};
}

void VLineGraph::PaintPlain(cairo_t* cr, std::size_t first, std::size_t last)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    // Merging changes where a dash pattern falls, so only solid strokes are merged.
    VColumnReducer reducer(cr, false);
    // Whether a stroke is under way; a point without a finite pixel ends it, and the line goes on
    // from the next point that has one.
    bool open = false;
    std::uint64_t strokeFlags = 0;
    // A whole trip is hundreds of thousands of points: they are read in blocks, not one call each.
    constexpr std::size_t BLOCK = 4096;
    VPointBlock block;
    std::vector<double> px(BLOCK);
    std::vector<double> py(BLOCK);
    for (std::size_t start = first; start <= last; start += BLOCK)
    {
        const std::size_t count = std::min(BLOCK, last - start + 1);
        provider.GetPoints(start, count, block);
        axes.ToPixels(std::span<const double>(block.x).first(count), std::span<const double>(block.y).first(count), px,
                      py);
        for (std::size_t k = 0; k < count; ++k)
        {
            const VPixelPoint p = LimitPixel(px[k], py[k]);
            const std::uint64_t flags = block.flags[k];
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
            {
                if (open)
                {
                    reducer.Flush();
                    ApplyLineStyle(cr, axes, StyleOf(strokeFlags));
                    cairo_stroke(cr);
                }
                open = false;
                continue;
            }
            if (open)
            {
                reducer.LineTo(p);
                if (flags == strokeFlags && start + k != last)
                    continue;
                reducer.Flush();
                ApplyLineStyle(cr, axes, StyleOf(strokeFlags));
                cairo_stroke(cr);
            }
            cairo_move_to(cr, p.x, p.y);
            reducer.SetMerge(StyleOf(flags).dash.IsSolid());
            reducer.Start(p);
            strokeFlags = flags;
            open = true;
        }
    }
    ApplyLineStyle(cr, axes, StyleOf(block.flags.back()));
    cairo_stroke(cr);
}

void VLineGraph::PaintWrapped(cairo_t* cr, std::size_t first, std::size_t last)
{
    const VAxes& axes = *GetAxes();
    for (const auto& polyline : CollectPolylines(*GetProvider(), axes, first, last, style, flaggedStyle, true))
    {
        for (const auto& p : polyline.points)
            cairo_line_to(cr, p.x, p.y);
        ApplyLineStyle(cr, axes, polyline.style);
        cairo_stroke(cr);
        cairo_move_to(cr, polyline.points.back().x, polyline.points.back().y);
    }
}
