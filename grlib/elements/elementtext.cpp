/*
 * Measures and places text for the chart elements through the cairo wrappers, in whatever font and
 * colour the caller has set on the context.
 */
#include "grlib/elements/elementtext.h"

#include "grlib/drawing/area.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/drawingdevice.h"

VTextSize MeasureText(cairo_t* cr, const std::wstring& text)
{
    cairo_text_extents_t extents;
    CairoTextExtents(cr, text, extents);
    // These are the extents of the drawn glyphs, so trailing spaces add nothing to the width.
    return {extents.width, extents.height};
}

void ShowTextAt(cairo_t* cr, double x, double y, const std::wstring& text)
{
    cairo_move_to(cr, x, y);
    CairoShowText(cr, text);
}

void ShowTurnedTextAt(cairo_t* cr, double x, double y, double angle, const std::wstring& text)
{
    cairo_save(cr);
    // The point is set before the turn; afterwards x and y would be read in turned coordinates.
    cairo_move_to(cr, x, y);
    cairo_rotate(cr, angle);
    CairoShowText(cr, text);
    cairo_restore(cr);
}

void ShowInBottomRightCorner(cairo_t* cr, const VArea& area, const VDrawingDevice& device, const std::wstring& text)
{
    const VTextSize size = MeasureText(cr, text);
    area.ClipAndTranslate(cr, CLIP_AREA);
    // y is the base line, so descenders reach into the lower margin.
    ShowTextAt(cr, area.GetWidth() - size.width - device.CmToPixelsX(0.1), area.GetHeight() - device.CmToPixelsY(0.1),
               text);
    cairo_restore(cr);
}
