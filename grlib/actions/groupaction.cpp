/*
 * Runs a list of actions in turn, asking each one just before it would run.
 */
#include "grlib/actions/groupaction.h"

#include "baselib/core/exception.h"

VGroupAction::VGroupAction(const std::wstring& name)
{
    SetName(name);
}

void VGroupAction::Add(const std::shared_ptr<VAction>& action)
{
    if (!action)
        throw NULL_POINTER_ERROR;
    members.push_back(action);
}

void VGroupAction::Execute()
{
    for (const auto& member : members)
    {
        if (member->IsEnabled())
            member->Execute();
    }
}

bool VGroupAction::IsEnabled() const
{
    bool enabled = true;
    // The member's call stands left of &&, so a false result so far cannot skip it.
    for (const auto& member : members)
        enabled = member->IsEnabled() && enabled;
    return enabled;
}
