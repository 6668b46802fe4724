#pragma once

#include "grlib/actions/action.h"

#include <memory>
#include <string>

class VDataProvider;

// Deletes from the mark list a provider shows: the current item ("Удалить метку", "Удалить
// участок"), or every item ("Удалить разметку", after the question). What the deletion does to
// the list behind the provider (a data-set list, a database table) is the provider's business.

class VDeleteDataItemAction : public VAction
{
public:
    // An empty provider raises the null-pointer error.
    VDeleteDataItemAction(const std::shared_ptr<VDataProvider>& provider, const std::wstring& name);

    // While the provider is active and has a current item that it lets be changed.
    bool IsEnabled() const override;
    void Execute() override;

private:
    std::shared_ptr<VDataProvider> provider;
};

class VDeleteAllAction : public VAction
{
public:
    // An empty provider raises the null-pointer error.
    VDeleteAllAction(const std::shared_ptr<VDataProvider>& provider, const std::wstring& name);

    // While the provider is active and holds an item.
    bool IsEnabled() const override;
    // "Данные будут удалены. Продолжить?"
    bool NeedsConfirmation() const override { return true; }
    std::wstring GetConfirmationQuestion() const override;
    void Execute() override;

private:
    std::shared_ptr<VDataProvider> provider;
};
