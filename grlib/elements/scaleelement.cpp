/*
 * Paints scale bars as pairs of one-centimetre blocks, one filled and one outlined, with a text
 * giving the data units one centimetre covers. The axes supply both the centimetre-to-pixel
 * conversion and the printed scale. Both bars are drawn in the area's own pixels, between
 * ClipAndTranslate and the closing cairo_restore.
 */
#include "grlib/elements/scaleelement.h"

#include "baselib/core/exception.h"
#include "baselib/text/classicformat.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"

#include <cstdint>
#include <numbers>
#include <string>

namespace {

constexpr std::uint32_t BLACK = 0x000000ff;

// The axes keep no unit text for X.
std::wstring ScaleText(double scale, const std::wstring& unit)
{
    return (ClassicFormat(L"1 см :%0.0f %s") % scale % unit).str();
}

} // namespace

VScaleElement::VScaleElement(std::shared_ptr<VAxes> axes, bool showX, bool showY)
    : axes(std::move(axes)), showX(showX), showY(showY)
{
    // The parameter hides the member and has just been moved from, so the check must go through
    // this->.
    if (!this->axes)
        throw NULL_POINTER_ERROR;
}

void VScaleElement::Paint(cairo_t* cr)
{
    const VArea& area = *axes->GetArea();
    const double height = area.GetHeight();
    area.ClipAndTranslate(cr, CLIP_AREA);
    SetLineWidth(cr, axes->CmToPixelsX(0.02));
    SetSourceColor(cr, BLACK);
    SetFont(cr, GetArialFont().get(), axes->GetFontSize());
    if (showX)
    {
        // The blocks span 0.3 to 1.3 cm and 1.3 to 2.3 cm from the left; subtracting the text's
        // width makes it end at 2.3 cm as well, its baseline 0.1 cm above the bar.
        const double a = axes->CmToPixelsX(1);
        const double b = axes->CmToPixelsY(0.15);
        const double left = axes->CmToPixelsX(0.3);
        const double top = height - axes->CmToPixelsY(0.3);
        cairo_rectangle(cr, left, top, a, b);
        cairo_fill(cr);
        cairo_rectangle(cr, left + a, top, a, b);
        cairo_stroke(cr);
        const std::wstring text = ScaleText(axes->GetScaleX(), L"");
        const VTextSize size = MeasureText(cr, text);
        ShowTextAt(cr, left + 2 * a - size.width, height - axes->CmToPixelsY(0.1) - axes->CmToPixelsY(0.3), text);
    }
    if (showY)
    {
        // Pixel Y grows downwards, so the bar rises by subtraction: filled from 0.35 to 1.35 cm
        // above the bottom, outlined up to 2.35 cm, where the turned text starts.
        const double a = axes->CmToPixelsX(0.15);
        const double b = axes->CmToPixelsY(1);
        const double left = axes->CmToPixelsX(0.1);
        const double bottom = height - axes->CmToPixelsY(0.35);
        cairo_rectangle(cr, left, bottom - b, a, b);
        cairo_fill(cr);
        cairo_rectangle(cr, left, bottom - 2 * b, a, b);
        cairo_stroke(cr);
        ShowTurnedTextAt(cr, left + a + axes->CmToPixelsX(0.1), bottom - 2 * b, std::numbers::pi / 2,
                         ScaleText(axes->GetScaleY(), axes->GetLegendY()));
    }
    cairo_restore(cr);
}
