/*
 * Keeps the last pointer position as a single point whose bounds are the point itself, so every
 * answer follows as soon as ProcessEvent accepts a motion.
 */
#include "grlib/providers/mousepositiondata.h"

#include "grlib/drawing/event.h"

bool VMousePositionData::ProcessEvent(VEvent& event)
{
    const auto* mouse = dynamic_cast<const VMouseEvent*>(&event);
    // The type singles out motion among the mouse events, and the null test keeps an event of
    // another class from being read as one.
    if (event.GetType() != EVENT_MOUSE_MOVE || mouse == nullptr)
        return false;
    x = mouse->GetX();
    y = mouse->GetY();
    return true;
}

std::size_t VMousePositionData::GetCount() const
{
    return 1;
}

double VMousePositionData::GetX(std::size_t) const
{
    return x;
}

double VMousePositionData::GetY(std::size_t) const
{
    return y;
}

double VMousePositionData::GetMinX() const
{
    return x;
}

double VMousePositionData::GetMaxX() const
{
    return x;
}

double VMousePositionData::GetMinY() const
{
    return y;
}

double VMousePositionData::GetMaxY() const
{
    return y;
}
