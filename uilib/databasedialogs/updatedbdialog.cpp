/*
 * Asks whether to raise an older schema to the target version, then runs the upgrade with the
 * answers given. The constructor reads the version and the remembered ticks into the controls.
 * OnYes copies the ticks into choice and ends the modal loop with the outcome of
 * ConfirmSchemaUpgrade. UpdateDatabaseSchema reads that same choice, so it belongs after a
 * confirmed ShowModal, while the dialog object still exists.
 */
#include "uilib/databasedialogs/updatedbdialog.h"

#include "dblib/connection/database.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/messages/boxontop.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

VUpdateDBDialog::VUpdateDBDialog(wxWindow* parent, const std::shared_ptr<VIBDatabase>& database,
                                 const std::wstring& programFile, const VFileName& configFolder)
    : wxDialog(parent, wxID_ANY, L"Требуется обновление базы данных"), programFile(programFile),
      configFolder(configFolder),
      settings(std::make_unique<VSettingsFile>(VFileName(configFolder, UPDATE_DIALOG_SETTINGS)))
{
    choice.database = database;
    choice.currentVersion = database->GetSchemaVersion();
    bool check = false;
    bool backup = false;
    // The last argument is the value for a missing key, so both boxes start unticked when nothing
    // was stored.
    settings->GetConfig().Read(L"checkChecked", &check, false);
    settings->GetConfig().Read(L"backupChecked", &backup, false);

    auto* question = new wxBoxSizer(wxHORIZONTAL);
    question->Add(new wxStaticBitmap(this, wxID_ANY,
                                     wxArtProvider::GetBitmap(wxART_QUESTION, wxART_MESSAGE_BOX, wxSize(32, 32))),
                  0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    question->Add(new wxStaticText(this, wxID_ANY,
                                   L"Текущая версия БД - " + std::to_wstring(choice.currentVersion) + L". " +
                                       L"Обновить до версии " + std::to_wstring(TARGET_SCHEMA_VERSION) + L"?",
                                   wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
                  1, wxALIGN_CENTER_VERTICAL);
    checkBox = new wxCheckBox(this, wxID_ANY, L"Проверить БД перед обновлением");
    checkBox->SetValue(check);
    backupBox = new wxCheckBox(this, wxID_ANY, L"Создать резервную копию БД");
    backupBox->SetValue(backup);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_YES, L"Да"), 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, wxID_NO, L"Нет"));

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(question, 0, wxEXPAND | wxALL, 10);
    top->Add(checkBox, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(backupBox, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    // Fitting needs every control in place, and Centre needs the fitted size.
    SetSizerAndFit(top);
    Centre();

    Bind(wxEVT_BUTTON, &VUpdateDBDialog::OnYes, this, wxID_YES);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_NO); }, wxID_NO);
    onTop = std::make_unique<VBoxOnTop>(*this);
}

// Defined here because the header only forward-declares VSettingsFile and VBoxOnTop, and
// unique_ptr needs the complete types to delete them.
VUpdateDBDialog::~VUpdateDBDialog() = default;

void VUpdateDBDialog::OnYes(wxCommandEvent&)
{
    // The dialog stays shown under the boxes and the progress window: hiding a modal dialog ends
    // its modal loop on this toolkit.
    choice.check = checkBox->GetValue();
    choice.backup = backupBox->GetValue();
    // Each press of Yes starts unvalidated, so the result of an earlier press can't count for this
    // one.
    choice.validated = false;
    // The dialog's result is whatever the confirmation returns, so pressing Yes alone does not
    // guarantee wxID_YES.
    EndModal(ConfirmSchemaUpgrade(choice, *settings, this));
}

bool UpdateDatabaseSchema(VUpdateDBDialog& dialog, const VFileName& sqlFolder)
{
    VSettingsFile keeper(VFileName(dialog.GetConfigFolder(), KEEPER_SETTINGS));
    return UpgradeDatabaseSchema(dialog.GetChoice(), sqlFolder, keeper, &dialog);
}
