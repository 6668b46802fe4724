/*
 * Small steps that prepare a cairo context for drawing; apart from ShowTextInColor, they leave
 * what they set on the context until the caller changes or restores it.
 */
#include "grlib/drawing/cairohelpers.h"

#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/colorlist.h"

#include <algorithm>

void SetSourceColor(cairo_t* cr, std::uint32_t color)
{
    cairo_set_source_rgba(cr, GetRed(color) / 255.0, GetGreen(color) / 255.0, GetBlue(color) / 255.0,
                          GetAlpha(color) / 255.0);
}

void SetDash(cairo_t* cr, double on, double off, double offset)
{
    // Without this branch the clamp below would turn 0 and 0 into dashes of 1 and 1 instead of a
    // solid line.
    if (on == 0 && off == 0)
    {
        cairo_set_dash(cr, nullptr, 0, 0);
        return;
    }
    const double dashes[] = {std::max(1.0, on), std::max(1.0, off)};
    cairo_set_dash(cr, dashes, 2, offset);
}

void SetLineWidth(cairo_t* cr, double width)
{
    cairo_set_line_width(cr, std::max(1.0, width));
}

void SetFont(cairo_t* cr, cairo_font_face_t* face, double size)
{
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
}

void ShowTextInColor(cairo_t* cr, const std::wstring& text, std::uint32_t color)
{
    cairo_save(cr);
    SetSourceColor(cr, color);
    CairoShowText(cr, text);
    cairo_restore(cr);
}
