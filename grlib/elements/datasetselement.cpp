/*
 * Lists the trip lines of a graph at the right edge of an area, from the top down, with the
 * current one in bold. The lines and the current index are read from the shared graph information
 * at each paint.
 */
#include "grlib/elements/datasetselement.h"

#include "baselib/core/exception.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"
#include "grlib/providers/graphinfo.h"

#include <cstdint>

VDataSetsElement::VDataSetsElement(std::shared_ptr<VArea> area, std::shared_ptr<VDrawingDevice> device,
                                   std::shared_ptr<const VGraphInfo> info)
    : area(std::move(area)), device(std::move(device)), info(std::move(info))
{
    if (!this->area || !this->device || !this->info)
        throw NULL_POINTER_ERROR;
}

void VDataSetsElement::Paint(cairo_t* cr)
{
    area->ClipAndTranslate(cr, CLIP_AREA);
    SetSourceColor(cr, 0x000000ff);
    const auto& lines = info->GetTripLines();
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        // The index is compared as a signed number, so a negative one matches no line.
        const bool current = static_cast<std::int64_t>(i) == info->GetCurrentIndex();
        // The face is set before measuring, since bold and regular text differ in width and right
        // alignment depends on it.
        SetFont(cr, current ? GetArialBoldFont().get() : GetArialFont().get(), device->GetFontSize());
        const VTextSize size = MeasureText(cr, lines[i]);
        // The position is the base line's start, hence i + 1: with a gap of 4 and a height of 10,
        // the first lines lie at 14 and 28.
        ShowTextAt(cr, area->GetWidth() - size.width - device->CmToPixelsX(0.1),
                   (device->CmToPixelsY(0.1) + size.height) * static_cast<double>(i + 1), lines[i]);
    }
    cairo_restore(cr);
}
