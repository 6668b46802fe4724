/*
 * Runs an enabled action when a key event equals a stored hot key; the linear search compares
 * whole keys, while the set's own find would follow VHotKeyCodeLess.
 */
#include "grlib/actions/action.h"

#include "grlib/drawing/event.h"

#include <algorithm>

bool VAction::ProcessEvent(VEvent& event)
{
    if (!IsEnabled())
        return false;
    if (event.GetType() == EVENT_KEY_DOWN || event.GetType() == EVENT_KEY_UP)
    {
        const auto* keyEvent = dynamic_cast<const VKeyEvent*>(&event);
        if (keyEvent && std::ranges::find(hotkeys, keyEvent->GetHotKey()) != hotkeys.end())
            Execute();
    }
    return true;
}
