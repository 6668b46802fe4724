/*
 * Outlines the strip between the drawing's left edge and the area and writes the name in it,
 * working in the drawing's coordinates without the area's translation.
 */
#include "grlib/elements/areanameelement.h"

#include "baselib/core/exception.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"

VAreaNameElement::VAreaNameElement(std::shared_ptr<VArea> area, std::shared_ptr<VDrawingDevice> device,
                                   const std::wstring& name)
    : area(std::move(area)), name(name), device(std::move(device))
{
    if (!this->area || !this->device)
        throw NULL_POINTER_ERROR;
}

void VAreaNameElement::Paint(cairo_t* cr)
{
    const double left = area->GetLeft();
    const double top = area->GetTop();
    const double height = area->GetHeight();
    SetFont(cr, GetArialFont().get(), device->GetFontSize());
    const VTextSize size = MeasureText(cr, name);
    SetLineWidth(cr, device->CmToPixelsX(0.02));
    SetSourceColor(cr, 0x000000ff);
    cairo_rectangle(cr, 0, top, left, height);
    cairo_stroke(cr);
    // The text is placed by its baseline, so half its height is added to the middle: top 100,
    // height 40 and text height 10 give 125.
    ShowTextAt(cr, device->CmToPixelsX(0.1), top + height / 2 + size.height / 2, name);
}
