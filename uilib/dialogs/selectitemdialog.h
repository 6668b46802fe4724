#pragma once

#include "baselib/dialogs/auiselectitemdialog.h"

#include <wx/arrstr.h>

#include <cstdint>
#include <string>
#include <vector>

class wxWindow;

// The choice of one text from a list, over the parent while that is shown.
class VSelectItemDialog : public VAUISelectItemDialog
{
public:
    explicit VSelectItemDialog(wxWindow* parent);

    bool Show(const std::wstring& title, const std::wstring& message) override;
    void SetItems(const std::vector<std::wstring>& items) override;
    void SetSelection(const std::wstring& text) override;
    std::wstring GetSelection() const override;
    std::int64_t GetSelectionIndex() const override;

    // The window the dialogs stand over.
    wxWindow* GetParent() const { return parent; }

private:
    wxWindow* parent;
    wxArrayString choices;
    std::wstring selection;
    std::int64_t selectionIndex = 0;
};
