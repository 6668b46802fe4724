/*
 * Strokes the chosen edges as one cairo path in the area's own coordinates, so a single stroke
 * call draws them all.
 */
#include "grlib/elements/areaframeelement.h"

#include "baselib/core/exception.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/drawingdevice.h"

VAreaFrameElement::VAreaFrameElement(std::shared_ptr<VArea> area, std::shared_ptr<VDrawingDevice> device,
                                     double width, int sides)
    : area(std::move(area)), device(std::move(device)), width(width), sides(sides)
{
    // The members are tested because the parameters of the same names have already been moved
    // from.
    if (!this->area || !this->device)
        throw NULL_POINTER_ERROR;
}

void VAreaFrameElement::Paint(cairo_t* cr)
{
    const double w = area->GetWidth();
    const double h = area->GetHeight();
    // The width is in millimetres and the device converts centimetres: 0.2 becomes 0.02 cm.
    SetLineWidth(cr, device->CmToPixelsX(area->IsActive() ? 0.04 : width / 10));
    SetSourceColor(cr, 0x000000ff);
    // No clip flags are passed; the restore at the end undoes this call's translation.
    area->ClipAndTranslate(cr, 0);
    if (sides & FRAME_TOP)
    {
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, w, 0);
    }
    if (sides & FRAME_LEFT)
    {
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, h);
    }
    if (sides & FRAME_BOTTOM)
    {
        cairo_move_to(cr, 0, h);
        cairo_line_to(cr, w, h);
    }
    if (sides & FRAME_RIGHT)
    {
        cairo_move_to(cr, w, 0);
        cairo_line_to(cr, w, h);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}
