#include "uilib/databasedialogs/editbasedialog.h"

#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "uilib/databasedialogs/databasefiletypes.h"
#include "uilib/databasedialogs/failurebox.h"
#include "uilib/messages/messagebox.h"

#include <wx/button.h>
#include <wx/filepicker.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace {

bool Refuse(const std::wstring& text, wxWindow* parent)
{
    ShowMessageBox(text, L"Ошибка", wxOK, parent);
    return false;
}

bool ExistsHere(const std::wstring& path)
{
    std::error_code error;
    return std::filesystem::exists(ToFsPath(path), error);
}

// Attaches once as the application account; a failure is shown and gives false.
bool TestConnection(const VDatabaseDescription& entry, wxWindow* parent)
{
    return RunShowingFailure(
        [&entry] {
            const VDatabaseAccounts& accounts = DatabaseAccounts();
            VIBDatabase database;
            database.Connect(WStringToUtf8(entry.server).c_str(), WStringToUtf8(entry.databasePath).c_str(),
                             accounts.applicationUser.c_str(), accounts.applicationPassword.c_str(), false);
            database.Disconnect();
        },
        parent);
}

} // namespace

bool AcceptDatabaseEntry(VDatabaseDescription& entry, bool createMode, wxWindow* parent)
{
    if (entry.name.empty())
        return Refuse(L"Необходимо ввести название базы", parent);
    if (entry.databasePath.empty())
        return Refuse(L"Необходимо выбрать файл базы", parent);
    if (entry.tripFolder.empty())
        return Refuse(L"Необходимо выбрать папку поездок", parent);
    // The list line has no quoting: a separator inside a text would make a line that no program
    // can read back.
    for (const std::wstring* text : {&entry.name, &entry.server, &entry.databasePath, &entry.tripFolder})
        if (text->find(L';') != std::wstring::npos)
            return Refuse(L"Название, сервер, файл базы и папка поездок не могут содержать символ \";\"", parent);
    const bool fileExists = ExistsHere(entry.databasePath);
    if (createMode && fileExists)
        return Refuse(L"Файл базы данных с заданным именем уже существует", parent);
    entry.backupPeriodDays = NEVER_REMIND;
    entry.checkPeriodDays = NEVER_REMIND;
    if (!createMode && fileExists && !TestConnection(entry, parent))
        return false;
    if (ExistsHere(entry.tripFolder))
        return true;
    if (ShowMessageBox(L"Папка не существует. Создать её?", L"Папка не найдена", wxYES_NO | wxICON_WARNING, parent) !=
        wxYES)
        return false;
    return ::mkdir(ToNativePath(entry.tripFolder).c_str(), 0777) == 0;
}

VEditBaseDialog::VEditBaseDialog(wxWindow* parent, const VDatabaseDescription& description, bool createMode)
    : wxDialog(parent, wxID_ANY, L"База данных", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      description(description), createMode(createMode)
{
    grid = new wxFlexGridSizer(2, wxSize(5, 5));
    grid->AddGrowableCol(1);
    const auto addRow = [this](const wchar_t* label, wxWindow* control) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 1, wxEXPAND);
    };
    nameText = new wxTextCtrl(this, wxID_ANY, description.name);
    addRow(L"Название базы", nameText);
    serverText = new wxTextCtrl(this, wxID_ANY, description.server);
    addRow(L"Сервер", serverText);
    const long fileStyle = createMode ? wxFLP_SAVE | wxFLP_OVERWRITE_PROMPT : wxFLP_OPEN | wxFLP_FILE_MUST_EXIST;
    databasePicker = new wxFilePickerCtrl(this, wxID_ANY, description.databasePath, wxFileSelectorPromptStr,
                                          DATABASE_FILE_TYPES, wxDefaultPosition,
                                          wxSize(400, -1), fileStyle | wxFLP_USE_TEXTCTRL | wxFLP_SMALL);
    addRow(L"База данных", databasePicker);
    folderPicker = new wxDirPickerCtrl(this, wxID_ANY, description.tripFolder, wxDirSelectorPromptStr,
                                       wxDefaultPosition, wxSize(400, -1),
                                       wxDIRP_DIR_MUST_EXIST | wxDIRP_USE_TEXTCTRL | wxDIRP_SMALL);
    addRow(L"Файлы поездок", folderPicker);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_SAVE, L"Сохранить"), 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, wxID_CLOSE, L"Отмена"));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    Centre();

    Bind(wxEVT_BUTTON, &VEditBaseDialog::OnSave, this, wxID_SAVE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, wxID_CLOSE);
}

void VEditBaseDialog::OnSave(wxCommandEvent&)
{
    VDatabaseDescription entry;
    entry.name = nameText->GetValue().ToStdWstring();
    entry.server = serverText->GetValue().ToStdWstring();
    entry.databasePath = databasePicker->GetPath().ToStdWstring();
    entry.tripFolder = folderPicker->GetPath().ToStdWstring();
    if (!AcceptDatabaseEntry(entry, createMode, this))
        return;
    description = entry;
    EndModal(wxID_SAVE);
}
