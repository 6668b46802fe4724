#pragma once

#include "baselib/dialogs/auipropertydialog.h"

#include <cstddef>
#include <map>
#include <string>
#include <utility>

class wxWindow;

// Named values edited together in a grid over the parent, ordered by name.
class VPropertyDialog : public VAUIPropertyDialog
{
public:
    explicit VPropertyDialog(wxWindow* parent);

    bool Show(const std::wstring& title) override;
    std::size_t GetCount() const override;
    void AddProperty(const std::wstring& name, const std::wstring& value) override;
    void AddProperty(const std::pair<std::wstring, std::wstring>& property) override;
    std::wstring GetValue(const std::wstring& name) const override;
    void Clear() override;

    // The window the dialogs stand over.
    wxWindow* GetParent() const { return parent; }

private:
    wxWindow* parent;
    std::map<std::wstring, std::wstring> values;
};
