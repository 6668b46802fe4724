/*
 * Adds a fixed step to the present Y origin, so repeated runs add up: three runs with step 5 move
 * it by 15.
 */
#include "grlib/actions/moveoriginy.h"

#include "grlib/axes/axes.h"

VMoveOriginY::VMoveOriginY(const std::weak_ptr<VAxes>& axes, double step, const std::wstring& name)
    : axes(axes), step(step)
{
    SetName(name);
}

bool VMoveOriginY::IsEnabled() const
{
    const auto locked = axes.lock();
    return locked && locked->IsActive();
}

void VMoveOriginY::Execute()
{
    if (const auto locked = axes.lock())
        locked->SetOriginY(locked->GetOriginY() + step);
}
