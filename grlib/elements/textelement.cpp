/*
 * Writes a provider's first line into the corner of an area, taking the font size from the device
 * rather than from axes.
 */
#include "grlib/elements/textelement.h"

#include "baselib/core/exception.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"
#include "grlib/providers/textprovider.h"

VTextElement::VTextElement(std::shared_ptr<VArea> area, std::shared_ptr<VDrawingDevice> device,
                           std::shared_ptr<const VTextProvider> text)
    : area(std::move(area)), device(std::move(device)), text(std::move(text))
{
    // The members are tested because the parameters of the same names have been moved from and are
    // null by now.
    if (!this->area || !this->device || !this->text)
        throw NULL_POINTER_ERROR;
}

void VTextElement::Paint(cairo_t* cr)
{
    if (text->GetCount() == 0)
        return;
    SetSourceColor(cr, 0x000000ff);
    SetFont(cr, GetArialFont().get(), device->GetFontSize());
    ShowInBottomRightCorner(cr, *area, *device, text->GetLine(0));
}
