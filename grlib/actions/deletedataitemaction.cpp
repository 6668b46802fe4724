/*
 * Both actions hold a shared provider and pass the deletion on to it; neither Execute repeats the
 * tests of IsEnabled, so a caller has to ask that first.
 */
#include "grlib/actions/deletedataitemaction.h"

#include "baselib/core/exception.h"
#include "grlib/actions/coordinateicons.h"
#include "grlib/providers/dataprovider.h"

VDeleteDataItemAction::VDeleteDataItemAction(const std::shared_ptr<VDataProvider>& provider,
                                             const std::wstring& name)
    : provider(provider)
{
    if (!provider)
        throw NULL_POINTER_ERROR;
    SetName(name);
}

bool VDeleteDataItemAction::IsEnabled() const
{
    const std::size_t current = provider->GetCurrentIndex();
    // The tests run left to right: with 3 items the indices 0 to 2 reach IsEditable, and with none
    // no index does, so it is not asked about an item past the end.
    return provider->IsActive() && current < provider->GetCount() && provider->IsEditable(current);
}

void VDeleteDataItemAction::Execute()
{
    provider->DeleteItem(provider->GetCurrentIndex());
}

VDeleteAllAction::VDeleteAllAction(const std::shared_ptr<VDataProvider>& provider, const std::wstring& name)
    : provider(provider)
{
    if (!provider)
        throw NULL_POINTER_ERROR;
    SetName(name);
    SetIcon(DELETE_ALL_ICON);
}

bool VDeleteAllAction::IsEnabled() const
{
    return provider->IsActive() && provider->GetCount() != 0;
}

std::wstring VDeleteAllAction::GetConfirmationQuestion() const
{
    return L"Данные будут удалены. Продолжить?";
}

void VDeleteAllAction::Execute()
{
    provider->DeleteAll();
}
