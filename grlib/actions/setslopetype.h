#pragma once

#include "grlib/actions/action.h"

#include <cstdint>
#include <memory>
#include <string>

class VSlopeParameterType;

// Switches a profile graph ("SLOPE", "SLOPE_DIFF", "HEIGHT") to the slope list of one code
// (PROFILE_SLOPE_ELEMENT to PROFILE_SLOPE_HPK); the graph's data set loads that list. Offered
// while the graph shows another code. An empty graph raises the null-pointer error.
class VSetSlopeType : public VAction
{
public:
    VSetSlopeType(const std::shared_ptr<VSlopeParameterType>& graph, std::int32_t code, const std::wstring& name);

    bool IsEnabled() const override;
    void Execute() override;

private:
    std::shared_ptr<VSlopeParameterType> graph;
    std::int32_t code;
};
