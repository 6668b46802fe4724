#pragma once

#include "grlib/actions/action.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

class VDataSet;

// Reverses the order of a per-frame parameter's values, for a channel recorded against the
// movement: the last value becomes the first. The corrupt flags stay at their frames; the
// parameter is marked changed, without a history record.
class VReverseParameterAction : public VAction
{
public:
    // An empty data set raises the null-pointer error.
    VReverseParameterAction(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code, const std::wstring& name);

    // While the parameter is loaded.
    bool IsEnabled() const override;
    void Execute() override;

private:
    boost::shared_ptr<VDataSet> dataSet;
    std::int32_t code;
};
