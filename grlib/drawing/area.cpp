/*
 * Holds a rectangle in whole drawing pixels, opens a clipped local coordinate system on it for
 * painting elements, and follows the pointer to know whether it is active.
 */
#include "grlib/drawing/area.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/event.h"

#include <cmath>

VArea::VArea()
{
    SetActive(false);
}

void VArea::SetPosition(double x, double y)
{
    left = std::floor(x);
    top = std::floor(y);
}

void VArea::SetSize(double w, double h)
{
    width = std::floor(w);
    height = std::floor(h);
}

bool VArea::Contains(double x, double y) const
{
    return left < x && x < left + width && top < y && y < top + height;
}

void VArea::ClipAndTranslate(cairo_t* cr, int flags) const
{
    cairo_save(cr);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    // With CLIP_LEFT | CLIP_WIDTH, an area at 50 that is 750 wide and a current clip of 800 x 600
    // at 0, 0, the rectangle is 50, 0, 750 x 600. The clip must come before the translation, as
    // both are in the coordinates of the caller.
    cairo_rectangle(cr, (flags & CLIP_LEFT) ? left : x1, (flags & CLIP_TOP) ? top : y1,
                    (flags & CLIP_WIDTH) ? width : x2 - x1, (flags & CLIP_HEIGHT) ? height : y2 - y1);
    cairo_clip(cr);
    cairo_translate(cr, left, top);
    if (!IsCairoOk(cr))
        throw RUNTIME_ERROR(WStringToUtf8(CairoStatusText(cr)));
}

bool VArea::ProcessEvent(VEvent& event)
{
    if (event.GetType() != EVENT_MOUSE_MOVE)
        return true;
    if (const auto* mouse = dynamic_cast<const VMouseEvent*>(&event))
        SetActive(Contains(mouse->GetX(), mouse->GetY()));
    return true;
}
