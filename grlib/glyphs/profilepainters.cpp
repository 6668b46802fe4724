/*
 * Paints stems, labels and kilometre markers around a caller-placed origin. The two stems share
 * one stroke-and-measure helper, and both label parts go through one helper for upright text.
 */
#include "grlib/glyphs/profilepainters.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/glyphs/glyphpen.h"

#include <cstdint>
#include <numbers>

namespace {

constexpr double STEM = 2.3;
constexpr std::uint32_t LABEL_COLOR = 0x000000FF;

// The stroke of a vertical stem: its path widened by half the line width sideways, and at the ends
// too unless the caps are butt. cairo's own stroke extents are snapped to the device's pixels.
VGlyphBox StrokeBox(cairo_t* cr)
{
    VGlyphBox box;
    // The extents have to be read before cairo_stroke, which clears the path. They ignore line
    // width: a 2 pixel line from y 0 to 100 gives x -1 to 1, and y -1 to 101 unless the caps are
    // butt.
    cairo_path_extents(cr, &box.x1, &box.y1, &box.x2, &box.y2);
    const double half = cairo_get_line_width(cr) / 2;
    const double ends = cairo_get_line_cap(cr) == CAIRO_LINE_CAP_BUTT ? 0 : half;
    cairo_stroke(cr);
    return {box.x1 - half, box.y1 - ends, box.x2 + half, box.y2 + ends};
}

void ShowUpwards(cairo_t* cr, const std::wstring& text, double x, double y)
{
    cairo_save(cr);
    // The point is set before the turn because x and y are in unturned coordinates; the text then
    // advances up the screen.
    cairo_move_to(cr, x, y);
    cairo_rotate(cr, -std::numbers::pi / 2);
    CairoShowText(cr, text);
    cairo_restore(cr);
}

} // namespace

VGlyphBox DrawStemUp(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Stem(STEM);
    return StrokeBox(cr);
}

VGlyphBox DrawStemDown(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Segment(0, 0, 0, STEM);
    return StrokeBox(cr);
}

void DrawProfileLabel(cairo_t* cr, const std::shared_ptr<VAxes>& axes, const std::wstring& label, bool showFirst,
                      bool showLast)
{
    // "12;a;7" gives "12" and "7" and drops the middle; "12;" leaves the last part empty.
    const std::wstring first = label.substr(0, label.find(L';'));
    const std::size_t last = label.rfind(L';');
    const std::wstring lastPart = last == std::wstring::npos ? label : label.substr(last + 1);

    cairo_save(cr);
    cairo_new_path(cr);
    SetSourceColor(cr, LABEL_COLOR);
    SetFont(cr, GetArialFont().get(), axes->CmToPixelsX(axes->GetFontSizeCm()));
    const double gap = axes->CmToPixelsX(0.1);
    const double above = -axes->CmToPixelsY(0.1);
    if (showFirst)
        ShowUpwards(cr, first, -gap, above);
    if (showLast) {
        cairo_text_extents_t extents;
        CairoTextExtents(cr, lastPart, extents);
        // Turned text rises to the left of its baseline, so the right-hand part is moved out by
        // its own height as well. With a gap of 4 and a height of 8 the baseline is at 12.
        ShowUpwards(cr, lastPart, gap + extents.height, above);
    }
    cairo_restore(cr);
}

VGlyphBox DrawKmMarker(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side)
{
    const int s = side == 0 ? 1 : side;
    VGlyphPen pen(cr, *axes);
    pen.HalfDiscFrom(0, 1.25, 0.25, s, 0, 1.5);
    pen.Fill();
    VGlyphPen stroked(cr, *axes);
    // The outline goes over the filled half, and its pen supplies the box. The circle's lowest
    // point, 1.25 + 0.25, meets the stem's end at 1.5.
    stroked.Segment(0, 0, 0, 1.5);
    stroked.Circle(0, 1.25, 0.25);
    stroked.Stroke();
    return stroked.GetBox();
}
