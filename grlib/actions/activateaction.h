#pragma once

#include "grlib/actions/action.h"

#include <memory>
#include <string>

class VActiveObject;
class VDrawing;

// Switches a chart object on or off by a key, such as the selection read-out while Shift is held.
// Each is enabled only while the switch would change something, so that a held key, which repeats
// its key-down events, switches once.

class VActivateAction : public VAction
{
public:
    // An empty object raises the null-pointer error.
    VActivateAction(const std::shared_ptr<VActiveObject>& object, const std::wstring& name);

    // While the object is not active.
    bool IsEnabled() const override;
    void Execute() override;

private:
    std::shared_ptr<VActiveObject> object;
};

class VDeactivateAction : public VAction
{
public:
    // An empty object raises the null-pointer error.
    VDeactivateAction(const std::shared_ptr<VActiveObject>& object, const std::wstring& name);

    // While the object is active.
    bool IsEnabled() const override;
    void Execute() override;

private:
    std::shared_ptr<VActiveObject> object;
};

enum class VShiftBinding
{
    // Active from the press of Shift to its release.
    ACTIVE_WHILE_HELD,
    // Inactive from the press of Shift to its release, active otherwise.
    INACTIVE_WHILE_HELD,
};

// Registers a nameless activating and deactivating pair of the object as key handlers of the
// drawing: the press of Shift (key down, Shift down) runs one, its release (key up, Shift up) the
// other. An empty object raises the null-pointer error.
void AddShiftActivation(VDrawing& drawing, const std::shared_ptr<VActiveObject>& object, VShiftBinding binding);
