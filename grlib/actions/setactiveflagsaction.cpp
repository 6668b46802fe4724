/*
 * Both methods ask the provider for its current index anew, so the action follows the list's
 * current item instead of remembering one.
 */
#include "grlib/actions/setactiveflagsaction.h"

#include "baselib/core/exception.h"
#include "grlib/providers/dataprovider.h"

VSetActiveFlagsAction::VSetActiveFlagsAction(const std::shared_ptr<VDataProvider>& provider, std::uint64_t flags,
                                             const std::wstring& name)
    : provider(provider), flags(flags)
{
    if (!provider)
        throw NULL_POINTER_ERROR;
    SetName(name);
}

bool VSetActiveFlagsAction::IsEnabled() const
{
    const std::size_t current = provider->GetCurrentIndex();
    // The bound is tested first, so flags are read only for an existing item; an index at or past
    // the count means none.
    return current < provider->GetCount() && provider->GetFlags(current) != flags;
}

void VSetActiveFlagsAction::Execute()
{
    provider->SetFlags(provider->GetCurrentIndex(), flags);
}
