#pragma once

#include "grlib/actions/action.h"

#include <memory>
#include <string>

class VAxes;

// Fits the Y scale of one axes to a range: its origin goes to the middle of the area's height and
// the smallest scale of its list at which the whole range shows becomes current. Neither asks
// whether the pointer is over the area: the chart offers them in the menu of the area.

// Fits the Y scale to the range of the data drawn in the area.
class VAutoScaleAction : public VAction
{
public:
    VAutoScaleAction(const std::weak_ptr<VAxes>& axes, const std::wstring& name);

    // While the axes exists, does not wrap its Y around and its providers' data span a range.
    bool IsEnabled() const override;
    void Execute() override;

private:
    std::weak_ptr<VAxes> axes;
};

// Fits the Y scale to the Y limits the chart layout gives the axes.
class VDefaultScaleAction : public VAction
{
public:
    VDefaultScaleAction(const std::weak_ptr<VAxes>& axes, const std::wstring& name);

    // While the axes exists, does not wrap its Y around and has limits.
    bool IsEnabled() const override;
    void Execute() override;

private:
    std::weak_ptr<VAxes> axes;
};
