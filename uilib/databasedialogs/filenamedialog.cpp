#include "uilib/databasedialogs/filenamedialog.h"

#include "baselib/theme/windowtheme.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

std::vector<VFilePicker*> LayOutFileNameDialog(wxDialog& dialog, const std::vector<VFileNameRow>& rows)
{
    auto* grid = new wxFlexGridSizer(2, wxSize(5, 5));
    grid->AddGrowableCol(1);
    std::vector<VFilePicker*> pickers;
    for (const VFileNameRow& row : rows)
    {
        auto* picker = new VFilePicker(&dialog, row.kind, row.label, row.fileTypes);
        grid->Add(new wxStaticText(&dialog, wxID_ANY, row.label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(picker, 1, wxEXPAND);
        pickers.push_back(picker);
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(&dialog, wxID_OK, L"ОК"), 0, wxRIGHT, 5);
    buttons->Add(new wxButton(&dialog, wxID_CANCEL, L"Отмена"));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    ApplyWindowTheme(&dialog);
    dialog.SetSizerAndFit(top);
    dialog.Centre();
    return pickers;
}
