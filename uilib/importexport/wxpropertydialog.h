#pragma once

#include <wx/dialog.h>

#include <map>
#include <string>

class wxGrid;

// A grid of named values for editing: one row per name (the row label), one value column, and
// "Сохранить" (wxID_OK) and "Отмена" (wxID_CANCEL).
class VwxPropertyDialog : public wxDialog
{
public:
    VwxPropertyDialog(wxWindow* parent, const std::wstring& title, const std::map<std::wstring, std::wstring>& values);

    // The names with the values as edited in the grid.
    std::map<std::wstring, std::wstring> GetValues() const;

    wxGrid* GetGrid() const { return grid; }

private:
    std::map<std::wstring, std::wstring> values;
    wxGrid* grid = nullptr;
};
