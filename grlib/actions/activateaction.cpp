/*
 * Switches a chart object on and off through two actions whose enabled states are opposite, so
 * that of a pair sharing one object just one can run at a given moment. The Shift registration
 * builds such a pair and hangs it on the key-down and key-up events of the drawing, the binding
 * deciding which of the two answers the press.
 */
#include "grlib/actions/activateaction.h"

#include "baselib/core/exception.h"
#include "grlib/actions/keycodes.h"
#include "grlib/drawing/drawing.h"
#include "grlib/drawing/event.h"

VActivateAction::VActivateAction(const std::shared_ptr<VActiveObject>& object, const std::wstring& name)
    : object(object)
{
    // Checked once here, because IsEnabled and Execute dereference the object without a test.
    if (!object)
        throw NULL_POINTER_ERROR;
    SetName(name);
}

bool VActivateAction::IsEnabled() const
{
    return !object->IsActive();
}

void VActivateAction::Execute()
{
    object->SetActive(true);
}

VDeactivateAction::VDeactivateAction(const std::shared_ptr<VActiveObject>& object, const std::wstring& name)
    : object(object)
{
    if (!object)
        throw NULL_POINTER_ERROR;
    SetName(name);
}

bool VDeactivateAction::IsEnabled() const
{
    return object->IsActive();
}

void VDeactivateAction::Execute()
{
    object->SetActive(false);
}

void AddShiftActivation(VDrawing& drawing, const std::shared_ptr<VActiveObject>& object, VShiftBinding binding)
{
    const VHotKey press(SHIFT_KEY, false, false, true);
    const VHotKey release(SHIFT_KEY, false, false, false);
    auto activate = std::make_shared<VActivateAction>(object, std::wstring());
    auto deactivate = std::make_shared<VDeactivateAction>(object, std::wstring());
    const bool whileHeld = binding == VShiftBinding::ACTIVE_WHILE_HELD;
    // Hot key and event type have to be swapped together: for INACTIVE_WHILE_HELD the activating
    // action takes the release and key up, the deactivating one the press and key down. Swapping
    // one alone would leave a handler waiting for a Shift state its event does not bring.
    activate->AddHotkey(whileHeld ? press : release);
    deactivate->AddHotkey(whileHeld ? release : press);
    drawing.AddEventHandler(whileHeld ? EVENT_KEY_DOWN : EVENT_KEY_UP, activate);
    drawing.AddEventHandler(whileHeld ? EVENT_KEY_UP : EVENT_KEY_DOWN, deactivate);
}
