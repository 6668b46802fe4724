/*
 * Draws a strip of slope elements, each chosen by its flags as a diagonal, a level line or an arc,
 * with a label and a rounded length where they fit. Paint collects the separators and shapes of
 * all visible elements in one path and measures the texts on the way, but only queues them. It
 * strokes the path once and then writes the queue. Lines and texts share the same black colour and
 * pixel space of the area.
 */
#include "grlib/elements/slopegraph.h"

#include "baselib/core/singleton.h"
#include "calclib/options/calcoptions.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/polyline.h"
#include "grlib/providers/dataprovider.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t BLACK = 0x000000ff;

// Compared with the whole flags value, so a value with further bits set falls to the level line in
// Paint.
enum VSlopeKind
{
    SLOPE_RISING = 1,
    SLOPE_FALLING = 2,
    SLOPE_ARC_UP = 3,
    SLOPE_ARC_DOWN = 4,
};

// A text waiting for the stroke: x is its left end and y its baseline.
struct VPlacedText
{
    std::wstring text;
    double x;
    double y;
};

// The width and height of the text's extents.
std::pair<double, double> MeasureText(cairo_t* cr, const std::wstring& text)
{
    cairo_text_extents_t extents;
    CairoTextExtents(cr, text, extents);
    return {extents.width, extents.height};
}

// The whole circle through (f, edge), (c, edge + bulge) and (l, edge), c the middle of f and l;
// the clip keeps the part inside the strip.
void AddArc(cairo_t* cr, double f, double l, double edge, double bulge)
{
    const double halfChord = (l - f) / 2;
    const double height = std::fabs(bulge);
    // Rejects a zero or NaN height, which the radius formula would divide by.
    if (!(height > 0))
        return;
    // The radius follows from half the chord and the arc's height: 30 and 10 give (900 + 100) / 20
    // = 50.
    const double radius = (halfChord * halfChord + height * height) / (2 * height);
    // Pixel Y grows downwards, so a negative bulge rises above the edge. With edge 40, bulge -10
    // and radius 50 the centre is at 80 and the top of the circle at 30.
    const double centreY = bulge < 0 ? edge + bulge + radius : edge + bulge - radius;
    // Without a new subpath cairo would draw a line from the current point to the start of the
    // circle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, f + halfChord, centreY, radius, 0, 2 * std::numbers::pi);
}

bool ShowAllLengths()
{
    return VSingleton<VCalcOptions>::Instance().GetOption(L"SHOW_ALL_LENGTH").IsYes();
}

} // namespace

VSlopeGraph::VSlopeGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes)
    : VDataElement(std::move(provider), std::move(axes))
{
}

void VSlopeGraph::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    std::size_t first = 0, last = 0;
    if (!GetVisibleSpan(provider, axes, first, last))
        return;
    const auto& area = axes.GetArea();
    area->ClipAndTranslate(cr, CLIP_AREA);
    SetSourceColor(cr, BLACK);
    SetLineWidth(cr, axes.CmToPixelsX(0.02));
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, area->GetWidth(), area->GetHeight() + 1);
    cairo_stroke(cr);
    SetFont(cr, GetArialFont().get(), axes.GetFontSize());

    const double H = area->GetHeight();
    const double g = axes.CmToPixelsX(0.1);
    const bool allLengths = ShowAllLengths();
    std::vector<VPlacedText> texts;
    for (std::size_t i = first; i <= last; ++i)
    {
        const double f = axes.XToPixel(provider.GetX(i));
        const double l = axes.XToPixel(provider.GetX(i) + provider.GetSizeX(i));
        // Rounded to whole metres, so 49.6 becomes 50 and the exact comparisons with 50, 100 and
        // 1000 below hold.
        const double length = std::floor(provider.GetSizeX(i) + 0.5);
        const double d = l - f;
        const double c = f + d / 2;
        // The room for a text is the element's width less one gap g.
        const double r = d - g;
        cairo_move_to(cr, f, 0);
        cairo_line_to(cr, f, H);
        // An element draws only its starting separator, since the next one's start closes it; the
        // provider's last element has no successor and draws its own end.
        if (i + 1 == provider.GetCount())
        {
            cairo_move_to(cr, l, 0);
            cairo_line_to(cr, l, H);
        }
        const std::wstring label = provider.GetLabel(i);
        const std::wstring lengthText = std::to_wstring(static_cast<long long>(length));
        const auto [labelW, labelH] = MeasureText(cr, label);
        const auto [lengthW, lengthH] = MeasureText(cr, lengthText);
        // The usual lengths are left out unless the option asks for them; the arc cases do not
        // consult this rule.
        const bool lengthRule = allLengths || (length != 50 && length != 100 && length != 1000);
        const std::uint64_t kind = provider.GetFlags(i);
        switch (kind)
        {
        case SLOPE_RISING:
            // The line climbs from bottom left to top right, so the label goes to the free top
            // left corner and the length to the bottom right one.
            cairo_move_to(cr, f, H);
            cairo_line_to(cr, l, 0);
            if (r > labelW)
                texts.push_back({label, f + g, g + labelH});
            if (lengthRule && r > lengthW)
                texts.push_back({lengthText, l - g - lengthW, H - g});
            break;
        case SLOPE_FALLING:
            // The mirror of the rising case: label at top right, length at bottom left.
            cairo_move_to(cr, f, 0);
            cairo_line_to(cr, l, H);
            if (r > labelW)
                texts.push_back({label, l - g - labelW, g + labelH});
            if (lengthRule && r > lengthW)
                texts.push_back({lengthText, f + g, H - g});
            break;
        case SLOPE_ARC_UP:
            // The height is half the width, capped by the strip. With H = 40, a width of 60 gives
            // a half circle of height 30, and a width of 200 a flat arc of height 40.
            AddArc(cr, f, l, H, -std::min(d / 2, H));
            if (r > labelW)
                texts.push_back({label, c - labelW / 2, H - g});
            // The length stands above the label, both centred under the arc.
            if (r > lengthW)
                texts.push_back({lengthText, c - lengthW / 2, H - lengthH - 2 * g});
            break;
        case SLOPE_ARC_DOWN:
            // Hangs from the top edge with a positive bulge, so the label comes first and the
            // length below it.
            AddArc(cr, f, l, 0, std::min(d / 2, H));
            if (d > labelW)
                texts.push_back({label, c - labelW / 2, g + labelH});
            if (d > lengthW)
                texts.push_back({lengthText, c - lengthW / 2, 2 * (g + lengthH)});
            break;
        default:
            cairo_move_to(cr, f, H / 2);
            cairo_line_to(cr, l, H / 2);
            if (r > labelW)
                texts.push_back({label, f + g, g + labelH});
            if (lengthRule && r > lengthW)
                texts.push_back({lengthText, l - g - lengthW, H - g});
            break;
        }
    }
    cairo_stroke(cr);
    // The texts after the path, so that their pens never join it.
    for (const auto& placed : texts)
    {
        cairo_move_to(cr, placed.x, placed.y);
        CairoShowText(cr, placed.text);
    }
    // Showing text leaves a current point behind; it is dropped because cairo_restore does not
    // restore the path.
    cairo_new_path(cr);
    cairo_restore(cr);
}
