#pragma once

#include "grlib/actions/action.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VAxes;
class VDataSet;

// Steps every value of a per-frame parameter up (a positive step) or down, on the graph the user
// points at: Ctrl+Up and Ctrl+Down of the graph's axes. The parameter is marked changed, without
// a history record.
class VShiftParameterAction : public VAction
{
public:
    // An empty data set raises the null-pointer error; the axes may be gone.
    VShiftParameterAction(const std::weak_ptr<VAxes>& axes, const boost::shared_ptr<VDataSet>& dataSet,
                          std::int32_t code, double step, const std::wstring& name);

    // While the axes exists and is active (its graph under the pointer) and the parameter is
    // loaded.
    bool IsEnabled() const override;
    void Execute() override;

private:
    std::weak_ptr<VAxes> axes;
    boost::shared_ptr<VDataSet> dataSet;
    std::int32_t code;
    double step;
};
