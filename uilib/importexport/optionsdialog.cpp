/*
 * Moves option values through three stages: the row editors, the grid's copy of the registry, and
 * the caller's registry with its file. Export and import work on the copy, while "Применить" and
 * "Сохранить" carry it on to the registry. Before the copy is used, CommitChangesFromEditor() and
 * then StoreValues() bring it up to date with the rows. After the copy has changed by itself,
 * Fill() must show it again, or the next StoreValues() would put the old rows back over the new
 * values.
 */
#include "uilib/importexport/optionsdialog.h"

#include "baselib/text/strlib.h"
#include "calclib/options/options.h"
#include "uilib/dialogs/dialogsize.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/importexport/optionsfile.h"
#include "uilib/importexport/optionsgrid.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <exception>
#include <optional>

VOptionsDialog::VOptionsDialog(wxWindow* parent, const std::wstring& title, VOptions& registry)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, GetDialogSize(2), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      registry(registry)
{
    grid = new VOptionsGrid(this, registry, wxSize(800, 600));
    grid->Fill();
    grid->SetCaptionTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_CAPTIONTEXT));

    auto* commands = new wxBoxSizer(wxVERTICAL);
    commands->Add(new wxButton(this, ID_EXPORT, L"Экспорт"), wxSizerFlags().Expand().Border());
    commands->Add(new wxButton(this, ID_IMPORT, L"Импорт"), wxSizerFlags().Expand().Border());
    commands->Add(new wxButton(this, ID_DEFAULTS, L"По умолчанию"), wxSizerFlags().Expand().Border());
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(grid, wxSizerFlags(1).Expand().Border());
    body->Add(commands);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_APPLY, L"Применить"), wxSizerFlags().Border());
    buttons->Add(new wxButton(this, wxID_OK, L"Сохранить"), wxSizerFlags().Border());
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), wxSizerFlags().Border());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(body, wxSizerFlags(1).Expand());
    sizer->Add(buttons, wxSizerFlags().Right());
    SetSizerAndFit(sizer);
    Centre(wxBOTH);

    Bind(wxEVT_BUTTON, &VOptionsDialog::OnApply, this, wxID_APPLY);
    Bind(wxEVT_BUTTON, &VOptionsDialog::OnSave, this, wxID_OK);
    Bind(wxEVT_BUTTON, &VOptionsDialog::OnExport, this, ID_EXPORT);
    Bind(wxEVT_BUTTON, &VOptionsDialog::OnImport, this, ID_IMPORT);
    Bind(wxEVT_BUTTON, &VOptionsDialog::OnDefaults, this, ID_DEFAULTS);
}

namespace
{

// The style is the only difference between the callers: saving asks before overwriting, opening
// demands an existing file. Without a result the caller returns and leaves the options as they
// are.
std::optional<VChosenFile> ChooseOptionFile(wxWindow* parent, long style)
{
    VFileChoice choice;
    choice.message = L"Открыть файл...";
    choice.fileTypes = L"Все файлы(*.*)|*.*";
    choice.style = style;
    choice.parent = parent;
    return ChooseFile(choice);
}

} // namespace

bool VOptionsDialog::ApplyOptions()
{
    // A value still in the row's editor counts as entered.
    grid->CommitChangesFromEditor();
    // The check reads the rows, not the copy, so it stands between the commit and StoreValues(): a
    // refused value reaches neither the copy nor the registry.
    if (!CheckOptions())
        return false;
    grid->StoreValues();
    // The registry takes the new values before the file is written. "Отмена" after a failed write
    // therefore closes the dialog but does not bring the earlier values back.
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
    // Only the compared text is trimmed, the row keeps its blanks: " AB12 " passes, while "AB 12"
    // fails on the inner blank.
    if (IsAsciiAlphanumeric(TrimCopy(row->GetValueAsString(wxPG_FULL_VALUE).ToStdWstring())))
        return true;
    ShowMessageBox(L"Идентификатор вагона ВЕКТОН должен содержать только латинские символы и цифры!",
                   L"Ошибка настройки", wxOK | wxICON_WARNING, grid);
    return false;
}

void VOptionsDialog::OnApply(wxCommandEvent&)
{
    // The result can be ignored: the dialog stays open either way, and a failure has already been
    // shown.
    ApplyOptions();
}

void VOptionsDialog::OnSave(wxCommandEvent&)
{
    if (ApplyOptions())
        EndModal(wxID_OK);
}

void VOptionsDialog::OnExport(wxCommandEvent&)
{
    // The file is chosen before the editor is committed, so backing out of the choice leaves the
    // copy untouched.
    const auto chosen = ChooseOptionFile(this, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (!chosen)
        return;
    // The rows as they stand, unchecked: an export keeps what is entered, even a value that
    // "Применить" would refuse.
    grid->CommitChangesFromEditor();
    grid->StoreValues();
    const std::wstring failure = ExportOptions(grid->GetOptions(), chosen->path);
    if (!failure.empty())
        ShowErrorMessage(failure, this);
}

void VOptionsDialog::OnImport(wxCommandEvent&)
{
    const auto chosen = ChooseOptionFile(this, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (!chosen)
        return;
    // What is entered stays for the options the file leaves out.
    grid->CommitChangesFromEditor();
    grid->StoreValues();
    // The import sets values only after the whole file has passed, so on a reported failure the
    // rows still match the copy and need no new filling.
    const std::wstring failure = ImportOptions(grid->GetOptions(), chosen->path);
    if (!failure.empty())
    {
        ShowErrorMessage(failure, this);
        return;
    }
    grid->Fill();
}

void VOptionsDialog::OnDefaults(wxCommandEvent&)
{
    // Pending edits are not committed first, since the rows are filled again from the defaults
    // anyway.
    grid->GetOptions().ResetToDefaults();
    grid->Fill();
}
