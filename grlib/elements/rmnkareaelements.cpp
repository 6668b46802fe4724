/*
 * Writes strip names, span names and page summaries as text turned to read upward. The elements
 * share one pattern: the constructor rejects null pointers, and Paint sets the font before
 * measuring, because the measured width decides where a turned text begins. The name elements add
 * the area's left and top themselves and draw outside it, while the summary moves into the area's
 * own coordinates and is clipped to it.
 */
#include "grlib/elements/rmnkareaelements.h"

#include "baselib/core/exception.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"
#include "grlib/providers/textprovider.h"

#include <algorithm>
#include <numbers>

namespace {

// Negative angles turn counterclockwise in cairo, whose Y axis points down.
constexpr double UPWARDS = -std::numbers::pi / 2;

} // namespace

// The checks go through this-> because the parameters of the same names have already been moved
// from.
VRMNKAreaNameElement::VRMNKAreaNameElement(std::shared_ptr<VArea> area, std::shared_ptr<VDrawingDevice> device,
                                           const std::wstring& name, double lineWidth)
    : area(std::move(area)), name(name), device(std::move(device)), lineWidth(lineWidth)
{
    // The device is checked too: painting measures through it.
    if (!this->area || !this->device)
        throw NULL_POINTER_ERROR;
}

void VRMNKAreaNameElement::Paint(cairo_t* cr)
{
    cairo_save(cr);
    SetFont(cr, GetArialFont().get(), device->GetFontSize());
    SetLineWidth(cr, device->CmToPixelsX(lineWidth / 10));
    const double right = area->GetLeft() + area->GetWidth();
    // The box reaches from 0.8 to 1.2 cm right of the area and stays 0.05 cm inside its top and
    // bottom.
    cairo_rectangle(cr, right + device->CmToPixelsX(0.8), area->GetTop() + device->CmToPixelsY(0.05),
                    device->CmToPixelsX(0.4), area->GetHeight() - device->CmToPixelsY(0.1));
    cairo_stroke(cr);
    const VTextSize size = MeasureText(cr, name);
    // Upward text starts at its lower end, so half its width is added to the middle: in an area of
    // top 0 and height 400 a text 100 wide runs from 250 up to 150.
    ShowTurnedTextAt(cr, right + device->CmToPixelsX(1.1), area->GetTop() + area->GetHeight() / 2 + size.width / 2,
                     UPWARDS, name);
    cairo_restore(cr);
}

VRMNKPeregonElement::VRMNKPeregonElement(std::shared_ptr<VArea> area, std::shared_ptr<VDrawingDevice> device,
                                         std::shared_ptr<VUserTextProvider> texts)
    : area(std::move(area)), device(std::move(device)), texts(std::move(texts))
{
    if (!this->area || !this->device || !this->texts)
        throw NULL_POINTER_ERROR;
}

void VRMNKPeregonElement::Paint(cairo_t* cr)
{
    // GetLine(0) below needs at least one text.
    if (texts->GetCount() < 1)
        return;
    cairo_save(cr);
    SetFont(cr, GetArialFont().get(), device->GetFontSize());
    const std::wstring& name = texts->GetLine(0);
    const VTextSize size = MeasureText(cr, name);
    // It ends 0.1 cm below the top, or starts 0.1 cm above the bottom when longer than the area.
    const double y = std::min(device->CmToPixelsY(0.1) + size.width, area->GetHeight() - device->CmToPixelsY(0.1));
    ShowTurnedTextAt(cr, area->GetLeft() + area->GetWidth() + device->CmToPixelsX(0.7), area->GetTop() + y, UPWARDS,
                     name);
    cairo_restore(cr);
}

VRMNKSummaryElement::VRMNKSummaryElement(std::shared_ptr<VArea> area, std::shared_ptr<VDrawingDevice> device,
                                         std::shared_ptr<VUserTextProvider> texts)
    : area(std::move(area)), device(std::move(device)), texts(std::move(texts))
{
    if (!this->area || !this->device || !this->texts)
        throw NULL_POINTER_ERROR;
}

void VRMNKSummaryElement::Paint(cairo_t* cr)
{
    // Both lines are read below, so a single text is not drawn alone.
    if (texts->GetCount() < 2)
        return;
    area->ClipAndTranslate(cr, CLIP_AREA);
    SetSourceColor(cr, 0x000000ff);
    SetFont(cr, GetArialFont().get(), device->GetFontSize());
    const double width = area->GetWidth();
    const double top = device->CmToPixelsY(0.2);
    const std::wstring& first = texts->GetLine(0);
    const VTextSize firstSize = MeasureText(cr, first);
    // Turned glyphs lie left of their baseline. Adding the width to top makes the text end 0.2 cm
    // below the area's upper edge.
    ShowTurnedTextAt(cr, width - device->CmToPixelsX(0.2) - firstSize.height, top + firstSize.width, UPWARDS, first);
    const std::wstring& second = texts->GetLine(1);
    const VTextSize secondSize = MeasureText(cr, second);
    // This column is the one nearer the edge; when both texts are equally high, 0.1 cm remains
    // between the columns.
    ShowTurnedTextAt(cr, width - device->CmToPixelsX(0.1), top + secondSize.width, UPWARDS, second);
    cairo_restore(cr);
}
