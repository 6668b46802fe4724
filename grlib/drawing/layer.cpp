/*
 * Keeps the elements in one deque that is read from both ends: painting goes from the back, events
 * from the front. The lowest depth is thus drawn last, on top, and is offered events first.
 */
#include "grlib/drawing/layer.h"

#include "baselib/core/exception.h"

#include <algorithm>

void VLayer::AddElement(const std::shared_ptr<VElement>& element)
{
    if (!element)
        throw NULL_POINTER_ERROR;
    elements.push_back(element);
}

std::vector<std::shared_ptr<VElement>> VLayer::GetPaintOrder()
{
    if (!visible)
        return {};
    // Among equal depths the element added first stays in front.
    std::stable_sort(elements.begin(), elements.end(),
                     [](const auto& a, const auto& b) { return a->GetDepth() < b->GetDepth(); });
    return {elements.rbegin(), elements.rend()};
}

void VLayer::Paint(cairo_t* cr)
{
    for (const auto& element : GetPaintOrder())
        element->Draw(cr);
}

bool VLayer::ProcessEvent(VEvent& event)
{
    if (!IsActive())
        return false;
    bool changed = false;
    // The call stands left of || so that an earlier true cannot skip it.
    for (const auto& element : elements)
        changed = element->ProcessEvent(event) || changed;
    return changed;
}
