/*
 * Supplies the defaults of an element and the fixed sequence of Draw, where an override of
 * PrePaint or PostPaint must keep cairo's save and restore paired.
 */
#include "grlib/drawing/element.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "grlib/drawing/cairowrappers.h"

bool VElement::ProcessEvent(VEvent&)
{
    return false;
}

void VElement::PrePaint(cairo_t* cr)
{
    cairo_save(cr);
}

void VElement::PostPaint(cairo_t* cr)
{
    cairo_restore(cr);
}

bool VElement::HitTest(double, double) const
{
    return false;
}

bool VElement::IsReserved() const
{
    return false;
}

int VElement::GetDepth() const
{
    return 0;
}

std::optional<VPaintRows> VElement::GetPaintRows() const
{
    return std::nullopt;
}

void VElement::Draw(cairo_t* cr)
{
    PrePaint(cr);
    Paint(cr);
    // The error stays on the context, so one check covers all of Paint's calls.
    if (!IsCairoOk(cr))
        throw RUNTIME_ERROR(WStringToUtf8(CairoStatusText(cr)));
    PostPaint(cr);
}
