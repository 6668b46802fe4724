/*
 * Offers the stored texts in a modal choice dialog, after SetItems and SetSelection have prepared
 * it. On OK the chosen text and its row are stored together; otherwise both stay as they were.
 */
#include "uilib/dialogs/selectitemdialog.h"

#include "uilib/dialogs/choicedialog.h"

VSelectItemDialog::VSelectItemDialog(wxWindow* parent) : parent(parent)
{
}

bool VSelectItemDialog::Show(const std::wstring& title, const std::wstring& message)
{
    // A hidden parent would keep the dialog out of sight.
    wxWindow* owner = parent && parent->IsShown() ? parent : nullptr;
    VChoiceDialog dialog(owner, message, title, choices, wxCHOICEDLG_STYLE);
    // The match is case-sensitive: with "A" and "B" in the list, "b" is not found and the first
    // row is selected.
    const int preselected = choices.Index(selection, true);
    if (!choices.empty())
        dialog.SetSelection(preselected == wxNOT_FOUND ? 0 : preselected);
    // An empty list is shown too, but OK on it counts as no choice.
    if (dialog.ShowModal() != wxID_OK || choices.empty())
        return false;
    selection = dialog.GetStringSelection().ToStdWstring();
    selectionIndex = dialog.GetSelection();
    return true;
}

void VSelectItemDialog::SetItems(const std::vector<std::wstring>& items)
{
    choices.clear();
    for (const std::wstring& item : items)
        choices.push_back(item);
}

void VSelectItemDialog::SetSelection(const std::wstring& text)
{
    selection = text;
}

std::wstring VSelectItemDialog::GetSelection() const
{
    return selection;
}

// The row of the last accepted choice, 0 before one; SetItems and SetSelection do not change it.
std::int64_t VSelectItemDialog::GetSelectionIndex() const
{
    return selectionIndex;
}
