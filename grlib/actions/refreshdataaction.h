#pragma once

#include "grlib/actions/action.h"

#include <memory>
#include <string>

class VDataProvider;

// Makes a data provider read its source again, for example after an edit that the source holds
// (station-object attachments in the database).
class VRefreshDataAction : public VAction
{
public:
    // An empty provider pointer raises the null-pointer error.
    VRefreshDataAction(const std::shared_ptr<VDataProvider>& provider, const std::wstring& name);

    void Execute() override;

private:
    std::shared_ptr<VDataProvider> provider;
};
