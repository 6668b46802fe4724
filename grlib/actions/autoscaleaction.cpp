/*
 * Rescales the Y axis of an axes object held by a weak pointer, so the actions do not keep it
 * alive: once it is gone they are disabled and running them does nothing.
 */
#include "grlib/actions/autoscaleaction.h"

#include "grlib/axes/axes.h"

VAutoScaleAction::VAutoScaleAction(const std::weak_ptr<VAxes>& axes, const std::wstring& name) : axes(axes)
{
    SetName(name);
}

bool VAutoScaleAction::IsEnabled() const
{
    const auto locked = axes.lock();
    return locked && locked->HasDataY();
}

void VAutoScaleAction::Execute()
{
    // Locked again, because the axes may have gone since IsEnabled was asked.
    if (const auto locked = axes.lock())
        locked->AutoScaleY();
}

VDefaultScaleAction::VDefaultScaleAction(const std::weak_ptr<VAxes>& axes, const std::wstring& name) : axes(axes)
{
    SetName(name);
}

bool VDefaultScaleAction::IsEnabled() const
{
    const auto locked = axes.lock();
    return locked && locked->HasYLimits();
}

void VDefaultScaleAction::Execute()
{
    if (const auto locked = axes.lock())
        locked->DefaultScaleY();
}
