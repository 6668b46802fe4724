/*
 * Formats the shared page number and leaves its position to ShowInBottomRightCorner, with the font
 * size taken from the device as no axes are involved; colour and font are set first because that
 * call receives neither.
 */
#include "grlib/elements/pagenumberelement.h"

#include "baselib/core/exception.h"
#include "baselib/text/classicformat.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"

VPageNumberElement::VPageNumberElement(std::shared_ptr<VArea> area, std::shared_ptr<VDrawingDevice> device,
                                       std::shared_ptr<const std::uint64_t> pageNumber)
    : pageNumber(std::move(pageNumber)), area(std::move(area)), device(std::move(device))
{
    if (!this->area || !this->device || !this->pageNumber)
        throw NULL_POINTER_ERROR;
}

void VPageNumberElement::Paint(cairo_t* cr)
{
    SetSourceColor(cr, 0x000000ff);
    // The temporary face pointer lives until the end of this statement, which covers the whole
    // SetFont call.
    SetFont(cr, GetArialBoldFont().get(), device->GetFontSize());
    ShowInBottomRightCorner(cr, *area, *device, (ClassicFormat(L"Л: %1%") % *pageNumber).str());
}
