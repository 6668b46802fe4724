#pragma once

#include "baselib/tables/inspectionchoices.h"

#include <wx/dialog.h>

#include <cstdint>
#include <string>

class wxEnumProperty;
class wxPropertyGrid;
class wxPropertyGridEvent;

// A modal question for one choice, such as a kind to give every joint: one choice property
// showing the list's first choice, and "ОК" (wxID_OK) and "Отмена" (wxID_CANCEL). The chosen
// value is CHOICE_NONE until the user changes the choice, so that "ОК" without a change chooses
// nothing. GUI thread only.
class PropertyDialog : public wxDialog
{
public:
    PropertyDialog(wxWindow* parent, const std::wstring& title, const std::wstring& label, const std::wstring& name,
                   const VChoiceList& choices);

    // The code last chosen; CHOICE_NONE when the choice was never changed.
    std::int32_t GetValue() const { return value; }

    wxPropertyGrid* GetGrid() const { return grid; }
    wxEnumProperty* GetProperty() const { return property; }

private:
    void OnPropertyChanged(wxPropertyGridEvent& event);

    wxPropertyGrid* grid = nullptr;
    wxEnumProperty* property = nullptr;
    std::int32_t value = CHOICE_NONE;
};
