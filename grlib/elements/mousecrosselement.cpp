/*
 * Converts the pointer from drawing pixels to area-local pixels and from there to data units, then
 * draws the cross and its text from the results. Only Paint updates the four cursor fields, so
 * their getters return 0 before the first paint.
 */
#include "grlib/elements/mousecrosselement.h"

#include "baselib/core/exception.h"
#include "baselib/text/classicformat.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/providers/dataprovider.h"

VMouseCrossElement::VMouseCrossElement(std::shared_ptr<VAxes> axes, std::shared_ptr<VDataProvider> mouse)
    : axes(std::move(axes)), mouse(std::move(mouse))
{
    // The parameters hide the members and are empty after the moves, so the test has to name the
    // members through this.
    if (!this->axes || !this->mouse)
        throw NULL_POINTER_ERROR;
}

void VMouseCrossElement::Paint(cairo_t* cr)
{
    const VArea& area = *axes->GetArea();
    area.ClipAndTranslate(cr, CLIP_AREA);
    cursorX = area.ToLocalX(mouse->GetX(0));
    cursorY = area.ToLocalY(mouse->GetY(0));
    cursorDataX = axes->PixelToX(cursorX);
    cursorDataY = axes->PixelToY(cursorY);
    SetLineWidth(cr, axes->CmToPixelsX(0.02));
    SetSourceColor(cr, 0x808080FF);
    cairo_move_to(cr, 0, cursorY);
    cairo_line_to(cr, area.GetWidth(), cursorY);
    cairo_move_to(cr, cursorX, 0);
    cairo_line_to(cr, cursorX, area.GetHeight());
    cairo_stroke(cr);
    SetSourceColor(cr, 0x000000FF);
    const VFontFacePtr face = GetArialFont();
    SetFont(cr, face.get(), axes->GetFontSize());
    // Pixel Y grows downwards, so the subtraction lifts the text above the horizontal line.
    cairo_move_to(cr, cursorX + axes->CmToPixelsX(0.1), cursorY - axes->CmToPixelsY(0.1));
    CairoShowText(cr, (ClassicFormat(L"%0.2f:%0.2f") % cursorDataX % cursorDataY).str());
    cairo_restore(cr);
}
