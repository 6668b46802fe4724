/*
 * Forwards Execute to a provider that the constructor has checked and that the action keeps alive
 * through shared ownership.
 */
#include "grlib/actions/refreshdataaction.h"

#include "baselib/core/exception.h"
#include "grlib/providers/dataprovider.h"

VRefreshDataAction::VRefreshDataAction(const std::shared_ptr<VDataProvider>& provider, const std::wstring& name)
    : provider(provider)
{
    if (!provider)
        throw NULL_POINTER_ERROR;
    SetName(name);
}

void VRefreshDataAction::Execute()
{
    provider->Refresh();
}
