/*
 * Collects named values in a map, has them edited in a modal dialog and replaces the map with the
 * edited set on OK.
 */
#include "uilib/dialogs/propertydialog.h"

#include "uilib/importexport/wxpropertydialog.h"

VPropertyDialog::VPropertyDialog(wxWindow* parent) : parent(parent)
{
}

bool VPropertyDialog::Show(const std::wstring& title)
{
    VwxPropertyDialog dialog(parent, title, values);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    values = dialog.GetValues();
    return true;
}

std::size_t VPropertyDialog::GetCount() const
{
    return values.size();
}

void VPropertyDialog::AddProperty(const std::wstring& name, const std::wstring& value)
{
    // A name already present keeps its first value: adding "a" as 1 and then as 2 leaves 1.
    values.emplace(name, value);
}

void VPropertyDialog::AddProperty(const std::pair<std::wstring, std::wstring>& property)
{
    values.insert(property);
}

std::wstring VPropertyDialog::GetValue(const std::wstring& name) const
{
    const auto found = values.find(name);
    // An unknown name and an empty value look the same to the caller.
    return found == values.end() ? std::wstring() : found->second;
}

void VPropertyDialog::Clear()
{
    values.clear();
}
