#include "uilib/importexport/optionsdialog.h"

#include "baselib/text/strlib.h"
#include "calclib/options/options.h"
#include "uilib/dialogs/dialogsize.h"
#include "uilib/importexport/optionsgrid.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <exception>

VOptionsDialog::VOptionsDialog(wxWindow* parent, const std::wstring& title, VOptions& registry)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, GetDialogSize(2), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      registry(registry)
{
    grid = new VOptionsGrid(this, registry, wxSize(800, 600));
    grid->Fill();
    grid->SetCaptionTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_CAPTIONTEXT));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_APPLY, L"Применить"), wxSizerFlags().Border());
    buttons->Add(new wxButton(this, wxID_OK, L"Сохранить"), wxSizerFlags().Border());
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), wxSizerFlags().Border());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, wxSizerFlags(1).Expand().Border());
    sizer->Add(buttons, wxSizerFlags().Right());
    SetSizerAndFit(sizer);
    Centre(wxBOTH);

    Bind(wxEVT_BUTTON, &VOptionsDialog::OnApply, this, wxID_APPLY);
    Bind(wxEVT_BUTTON, &VOptionsDialog::OnSave, this, wxID_OK);
}

bool VOptionsDialog::ApplyOptions()
{
    // A value still in the row's editor counts as entered.
    grid->CommitChangesFromEditor();
    if (!CheckOptions())
        return false;
    grid->StoreValues();
    registry = grid->GetOptions();
    try
    {
        registry.SaveToFile();
    }
    catch (const std::exception& failure)
    {
        // The values hold in the program; the dialog stays open for another try.
        ShowStdExceptionMessage(failure, this);
        return false;
    }
    return true;
}

bool VOptionsDialog::CheckOptions()
{
    const wxPGProperty* row = grid->GetPropertyByName(L"VPS_VEKTON");
    if (!row)
        return true;
    if (IsAsciiAlphanumeric(TrimCopy(row->GetValueAsString(wxPG_FULL_VALUE).ToStdWstring())))
        return true;
    ShowMessageBox(L"Идентификатор вагона ВЕКТОН должен содержать только латинские символы и цифры!",
                   L"Ошибка настройки", wxOK | wxICON_WARNING, grid);
    return false;
}

void VOptionsDialog::OnApply(wxCommandEvent&)
{
    ApplyOptions();
}

void VOptionsDialog::OnSave(wxCommandEvent&)
{
    if (ApplyOptions())
        EndModal(wxID_OK);
}
