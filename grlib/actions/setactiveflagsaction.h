#pragma once

#include "grlib/actions/action.h"

#include <cstdint>
#include <memory>
#include <string>

class VDataProvider;

// Gives the current item of a provider's mark list one flags value, as "Объявить вертикальной
// кривой" (1) and "Объявить прямой" (0) do for a profile element.
class VSetActiveFlagsAction : public VAction
{
public:
    // An empty provider raises the null-pointer error.
    VSetActiveFlagsAction(const std::shared_ptr<VDataProvider>& provider, std::uint64_t flags,
                          const std::wstring& name);

    // While there is a current item and its flags differ from the value.
    bool IsEnabled() const override;
    void Execute() override;

private:
    std::shared_ptr<VDataProvider> provider;
    std::uint64_t flags;
};
