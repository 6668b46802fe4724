#pragma once

#include "grlib/actions/action.h"

#include <memory>
#include <string>

class VLayer;

// Shows a hidden layer of the chart and hides a shown one.
class VSetLayerVisible : public VAction
{
public:
    // An empty layer pointer raises the null-pointer error.
    VSetLayerVisible(const std::shared_ptr<VLayer>& layer, const std::wstring& name);

    void Execute() override;

private:
    std::shared_ptr<VLayer> layer;
};
