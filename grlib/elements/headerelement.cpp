/*
 * Measures each title line with the font just set and centres it on the area's width, stepping
 * downwards line by line.
 */
#include "grlib/elements/headerelement.h"

#include "baselib/core/exception.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"

VHeaderElement::VHeaderElement(std::shared_ptr<VArea> area, std::shared_ptr<VDrawingDevice> device)
    : area(std::move(area)), device(std::move(device))
{
    if (!this->area || !this->device)
        throw NULL_POINTER_ERROR;
}

void VHeaderElement::Paint(cairo_t* cr)
{
    area->ClipAndTranslate(cr, CLIP_AREA);
    SetSourceColor(cr, 0x000000ff);
    SetFont(cr, GetArialBoldFont().get(), device->GetFontSize());
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const VTextSize size = MeasureText(cr, lines[i]);
        // The step uses this line's own height: at height 10 the lines stand at y 15, 30 and 45. A
        // line wider than the area starts at a negative x.
        ShowTextAt(cr, area->GetWidth() / 2 - size.width / 2, 1.5 * size.height * static_cast<double>(i + 1), lines[i]);
    }
    cairo_restore(cr);
}
