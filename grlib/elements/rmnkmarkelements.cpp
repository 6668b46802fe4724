/*
 * Draws marks along X for several strips. Each Paint hands a shape to PaintBottomMarkers, calls
 * PaintSegments or, for the posts, runs a loop of its own. All three routes start with BeginStrip,
 * which tells whether an item is visible and sets up the clip, and end with cairo_restore. When
 * BeginStrip returns false they have to leave at once, without restoring.
 */
#include "grlib/elements/rmnkmarkelements.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"
#include "grlib/elements/rmnkstrip.h"
#include "grlib/providers/dataprovider.h"

#include <cstdint>

namespace {

constexpr std::uint32_t BLACK = 0x000000ff;

// Adds a separate piece to the current path and draws nothing by itself, so that several lines can
// share the caller's one stroke.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1)
{
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

// A marker at the strip's bottom line, in the current width and in black, for each visible item:
// the path the shape draws at the item's x and the bottom line, then stroked or filled.
template <class Shape>
void PaintBottomMarkers(cairo_t* cr, const VDataProvider& provider, const VAxes& axes, bool fill, Shape shape)
{
    std::size_t first = 0, last = 0;
    if (!BeginStrip(cr, provider, axes, CLIP_AREA, first, last))
        return;
    SetSourceColor(cr, BLACK);
    const double bottom = axes.GetArea()->GetHeight() - axes.CmToPixelsY(0.1);
    for (std::size_t i = first; i <= last; ++i)
    {
        // The shape must only build a path. Cairo's fill and stroke both clear it afterwards, so
        // the next item starts with an empty one.
        shape(i, bottom);
        if (fill)
            cairo_fill(cr);
        else
            cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// A segment over each item's extent at its Y.
void PaintSegments(cairo_t* cr, const VDataProvider& provider, const VAxes& axes, std::uint32_t color)
{
    std::size_t first = 0, last = 0;
    if (!BeginStrip(cr, provider, axes, CLIP_LEFT | CLIP_WIDTH, first, last))
        return;
    SetLineWidth(cr, axes.CmToPixelsX(0.04));
    SetSourceColor(cr, color);
    for (std::size_t i = first; i <= last; ++i)
    {
        const VStripItem item = GetStripItem(provider, axes, i);
        const double y = axes.YToPixel(provider.GetY(i));
        Line(cr, item.x, y, item.x2, y);
        // Stroked item by item, so the colour builds up where half-transparent segments overlap;
        // one stroke for all of them would paint the overlap once.
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

} // namespace

void VRMNKAnpElement::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    const double m = axes.CmToPixelsY(0.2);
    PaintBottomMarkers(cr, provider, axes, true, [&](std::size_t i, double bottom) {
        const VStripItem item = GetStripItem(provider, axes, i);
        // The middle is the same whichever way X runs. An item from 100 to 140 with m 8 gives the
        // corners (120, bottom), (120, bottom - 8) and (124, bottom - 4).
        const double xc = (item.x + item.x2) / 2;
        cairo_move_to(cr, xc, bottom);
        cairo_line_to(cr, xc, bottom - m);
        cairo_line_to(cr, xc + m / 2, bottom - m / 2);
        cairo_close_path(cr);
    });
}

void VRMNKPsiElement::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    const double f = axes.CmToPixelsY(0.1);
    PaintBottomMarkers(cr, provider, axes, false, [&](std::size_t i, double bottom) {
        const double x = GetStripItem(provider, axes, i).x;
        // The centre lies f above the bottom line so that the lowest arms end on it; the star is
        // 0.2 cm high.
        const double c = bottom - f;
        Line(cr, x, c - f, x, c + f);
        Line(cr, x - f, c - f, x + f, c + f);
        Line(cr, x + f, c - f, x - f, c + f);
        Line(cr, x - f, c, x + f, c);
    });
}

void VRMNKTapElement::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    const double m = axes.CmToPixelsY(0.2);
    PaintBottomMarkers(cr, provider, axes, false, [&](std::size_t i, double bottom) {
        const double x = GetStripItem(provider, axes, i).x;
        // The path stays open, since closing it would add an upright side and turn the chevron
        // into a triangle.
        cairo_move_to(cr, x, bottom);
        cairo_line_to(cr, x + m / 2, bottom - m / 2);
        cairo_line_to(cr, x, bottom - m);
    });
}

void VRMNKOtvodWidthElement::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    const double f = axes.CmToPixelsY(0.1);
    PaintBottomMarkers(cr, provider, axes, false, [&](std::size_t i, double bottom) {
        const double x = GetStripItem(provider, axes, i).x;
        cairo_move_to(cr, x - f, bottom);
        cairo_line_to(cr, x, bottom - f);
        cairo_line_to(cr, x + f, bottom);
    });
}

void VRMNKCoordinatesElement::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    std::size_t first = 0, last = 0;
    if (!BeginStrip(cr, provider, axes, CLIP_LEFT | CLIP_WIDTH, first, last))
        return;
    SetLineWidth(cr, axes.CmToPixelsX(0.02));
    const double height = axes.GetArea()->GetHeight();
    // Both limits are strict: where 1000 units take 5 cm and 100 units take 0.5 cm, kilometres are
    // drawn and pickets are not.
    const bool kilometres = axes.UnitsToCmX(1000) > 1;
    const bool pickets = axes.UnitsToCmX(100) > 0.5;
    const VFontFacePtr boldFace = GetArialBoldFont();
    const VFontFacePtr plainFace = GetArialFont();
    for (std::size_t i = first; i <= last; ++i)
    {
        const std::uint64_t flags = provider.GetFlags(i);
        // The low 32 bits choose the kind and the high ones matter just for kind 2:
        // 0x0000000300000002 is a picket, while a plain 2 is skipped.
        const std::uint32_t kind = static_cast<std::uint32_t>(flags);
        const bool isKilometre = kind == 0 || kind == 1 || kind == 3 || kind == 4;
        const bool isPicket = kind == 2 && (flags >> 32) != 0;
        if (!(isKilometre && kilometres) && !(isPicket && pickets))
            continue;
        const double x = GetStripItem(provider, axes, i).x;
        SetSourceColor(cr, BLACK);
        Line(cr, x, height, x, height - axes.CmToPixelsX(isKilometre ? 0.3 : 0.2));
        cairo_stroke(cr);
        SetFont(cr, (isKilometre ? boldFace : plainFace).get(), axes.GetFontSize());
        const std::wstring label = provider.GetLabel(i);
        const double gap = axes.CmToPixelsX(0.1);
        // With X reversed, larger X lies to the left, so the label has to end at the gap before
        // the tick: x 200, gap 4 and a width of 30 start it at 166, against 204 otherwise. The
        // width depends on the font, so SetFont must come before this.
        const double left = axes.IsReversedX() ? x - MeasureText(cr, label).width - gap : x + gap;
        ShowTextAt(cr, left, height - axes.CmToPixelsY(0.05), label);
    }
    cairo_restore(cr);
}

void VRMNKSubgradeElement::Paint(cairo_t* cr)
{
    PaintSegments(cr, *GetProvider(), *GetAxes(), 0x0000ff80);
}

void VRMNKWobElement::Paint(cairo_t* cr)
{
    PaintSegments(cr, *GetProvider(), *GetAxes(), 0x808080ff);
}
