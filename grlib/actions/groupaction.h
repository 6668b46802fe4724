#pragma once

#include "grlib/actions/action.h"

#include <memory>
#include <string>
#include <vector>

// Several actions run as one entry, in the order they were added. The group asks no question of
// its own and none of its members' questions.
class VGroupAction : public VAction
{
public:
    explicit VGroupAction(const std::wstring& name);

    // Appends the member; an empty pointer raises the null-pointer error.
    void Add(const std::shared_ptr<VAction>& action);

    // Each member in order whose IsEnabled holds at its turn, so a member that an earlier one
    // disabled is skipped.
    void Execute() override;
    // True when every member is enabled; every member is asked, even after one said no. A group
    // without members is enabled.
    bool IsEnabled() const override;

private:
    std::vector<std::shared_ptr<VAction>> members;
};
