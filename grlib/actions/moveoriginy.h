#pragma once

#include "grlib/actions/action.h"

#include <memory>
#include <string>

class VAxes;

// Moves the graphs of the area under the mouse pointer up or down: the Y origin position of its
// axes changes by the step, in percent of the area's height. There are no bounds: a graph may be
// moved out of its area and back.
class VMoveOriginY : public VAction
{
public:
    VMoveOriginY(const std::weak_ptr<VAxes>& axes, double step, const std::wstring& name);

    // While the axes exists and its area is under the pointer.
    bool IsEnabled() const override;
    void Execute() override;

private:
    std::weak_ptr<VAxes> axes;
    double step;
};
