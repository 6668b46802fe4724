/*
 * Derives the new state from the layer's present one, so it keeps no flag that could fall out of
 * step.
 */
#include "grlib/actions/setlayervisible.h"

#include "baselib/core/exception.h"
#include "grlib/drawing/layer.h"

VSetLayerVisible::VSetLayerVisible(const std::shared_ptr<VLayer>& layer, const std::wstring& name) : layer(layer)
{
    if (!layer)
        throw NULL_POINTER_ERROR;
    SetName(name);
}

void VSetLayerVisible::Execute()
{
    layer->SetVisible(!layer->IsVisible());
}
