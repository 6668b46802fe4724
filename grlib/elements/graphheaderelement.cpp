/*
 * Writes the graph's header in bold into the top left corner of an area, reading the text from the
 * shared graph information at each paint.
 */
#include "grlib/elements/graphheaderelement.h"

#include "baselib/core/exception.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"
#include "grlib/providers/graphinfo.h"

VGraphHeaderElement::VGraphHeaderElement(std::shared_ptr<VArea> area, std::shared_ptr<VDrawingDevice> device,
                                         std::shared_ptr<const VGraphInfo> info)
    : area(std::move(area)), device(std::move(device)), info(std::move(info))
{
    if (!this->area || !this->device || !this->info)
        throw NULL_POINTER_ERROR;
}

void VGraphHeaderElement::Paint(cairo_t* cr)
{
    area->ClipAndTranslate(cr, CLIP_AREA);
    SetSourceColor(cr, 0x000000ff);
    // The font must be set before the header is measured, as its height decides the base line.
    SetFont(cr, GetArialBoldFont().get(), device->GetFontSize());
    const VTextSize size = MeasureText(cr, info->GetHeader());
    // Adding the height to the gap puts the top of the text, not its base line, 0.1 cm below the
    // edge: 4 + 10 gives y = 14.
    ShowTextAt(cr, device->CmToPixelsX(0.1), device->CmToPixelsY(0.1) + size.height, info->GetHeader());
    cairo_restore(cr);
}
