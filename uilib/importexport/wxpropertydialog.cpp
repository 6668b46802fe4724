/*
 * Shows a map of named values as a one-column grid and reads the edited texts back into a new map.
 * The constructor fills the rows in the map's key order and GetValues walks the member copy in the
 * same order, so a row number is enough to match a cell to its name. An empty map gives a grid
 * without rows and an empty result.
 */
#include "uilib/importexport/wxpropertydialog.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/sizer.h>

VwxPropertyDialog::VwxPropertyDialog(wxWindow* parent, const std::wstring& title,
                                     const std::map<std::wstring, std::wstring>& values)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      values(values)
{
    // The grid takes every key, so that Enter and Tab edit the cells instead of ending the dialog.
    grid = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS);
    grid->CreateGrid(static_cast<int>(values.size()), 1);
    grid->SetColLabelSize(0);
    grid->SetMargins(20, 20);
    grid->SetColSize(0, 250);
    grid->SetRowLabelSize(wxGRID_AUTOSIZE);
    int row = 0;
    for (const auto& [name, value] : values)
    {
        grid->SetRowLabelValue(row, name);
        grid->SetCellValue(row, 0, value);
        ++row;
    }
    // Measured again now that the names are set; the earlier call could measure only the default
    // labels.
    grid->SetRowLabelSize(wxGRID_AUTOSIZE);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, L"Сохранить"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 0, wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND | wxALL, 5);
    sizer->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizerAndFit(sizer);
    Centre(wxBOTH);
}

std::map<std::wstring, std::wstring> VwxPropertyDialog::GetValues() const
{
    // A cell still being edited counts as edited.
    if (grid->IsCellEditControlEnabled())
        grid->SaveEditControlValue();
    std::map<std::wstring, std::wstring> edited;
    int row = 0;
    for (const auto& entry : values)
        edited[entry.first] = grid->GetCellValue(row++, 0).ToStdWstring();
    return edited;
}
