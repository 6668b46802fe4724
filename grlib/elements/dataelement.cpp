/*
 * Stores the shared provider and axes and checks the members, as the moved-from parameters are
 * empty.
 */
#include "grlib/elements/dataelement.h"

#include "baselib/core/exception.h"

VDataElement::VDataElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes)
    : provider(std::move(provider)), axes(std::move(axes))
{
    if (!this->provider || !this->axes)
        throw NULL_POINTER_ERROR;
}
