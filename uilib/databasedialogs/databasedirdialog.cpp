#include "uilib/databasedialogs/databasedirdialog.h"

#include "baselib/log/log.h"
#include "baselib/theme/windowtheme.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "uilib/databasedialogs/databasedescription.h"
#include "uilib/databasedialogs/failurebox.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cwchar>
#include <locale>

namespace {

// Days up to which a stored period is shown as its number.
constexpr int LONGEST_SHOWN_PERIOD = 30;

const wchar_t* const DEFAULT_KM_LENGTH = L"1000";

wxArrayString ToArray(const std::vector<std::wstring>& texts)
{
    wxArrayString array;
    for (const std::wstring& text : texts)
        array.Add(text);
    return array;
}

} // namespace

std::vector<std::wstring> ReminderPeriodChoices()
{
    return {L"3", L"5", L"7", L"10", L"14", L"30", NO_REMINDER_TEXT};
}

std::vector<std::wstring> KmLengthChoices()
{
    return {L"0", DEFAULT_KM_LENGTH};
}

std::wstring ReminderPeriodText(int days)
{
    return days <= LONGEST_SHOWN_PERIOD ? std::to_wstring(days) : std::wstring(NO_REMINDER_TEXT);
}

std::vector<std::wstring> ChoicesShowing(std::vector<std::wstring> choices, const std::wstring& value)
{
    if (value.empty() || std::find(choices.begin(), choices.end(), value) != choices.end())
        return choices;
    const long long number = std::wcstoll(value.c_str(), nullptr, 10);
    auto place = choices.begin();
    while (place != choices.end() && *place != NO_REMINDER_TEXT && std::wcstoll(place->c_str(), nullptr, 10) <= number)
        ++place;
    choices.insert(place, value);
    return choices;
}

VDatabaseSettings ReadDatabaseSettings(VIBDatabase& database, const VDatabaseDescription& description,
                                       wxWindow* parent)
{
    VDatabaseSettings settings;
    settings.texts.backupPeriod = ReminderPeriodText(description.backupPeriodDays);
    settings.texts.checkPeriod = ReminderPeriodText(description.checkPeriodDays);
    RunShowingFailure(
        [&] {
            VTransactionGuard transaction(database);
            VIBDataHandlerParameter folders;
            database.ExecuteQuery(transaction.Get(), "select path, DESCRIPTION from SRV_LOCAL_FOLDER", folders);
            if (folders.GetRowCount() > 0)
            {
                settings.texts.tripFolder = folders.GetValue(0, 0).ToString(std::locale::classic());
                settings.texts.comment = folders.GetValue(0, 1).ToString(std::locale::classic());
                settings.state.folderRowExists = true;
            }
            VIBDataHandlerParameter options;
            database.ExecuteQuery(transaction.Get(), "select default_km_length from srv_options", options);
            if (options.GetRowCount() > 0)
                settings.texts.kmLength = options.GetValue(0, 0).ToString(std::locale::classic());
            else
            {
                settings.state.optionsRowMissing = true;
                settings.texts.kmLength = DEFAULT_KM_LENGTH;
                VLogStream(LOG_LEVEL_ERROR) << L"В настройках БД отсутствует длина километра по-умолчанию. "
                                               L"Установлено значение "
                                            << settings.texts.kmLength << L" м.";
            }
            settings.state.storedKmLength = settings.texts.kmLength;
            transaction.Commit();
        },
        parent);
    return settings;
}

VDatabaseDirDialog::VDatabaseDirDialog(wxWindow* parent, VIBDatabase& database, const wxString& title,
                                       VDatabaseDescription& description)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      database(database), description(description)
{
    const VDatabaseSettings settings = ReadDatabaseSettings(database, description, parent);
    state = settings.state;
    const auto addCombo = [this](const std::vector<std::wstring>& choices, const std::wstring& value) {
        auto* box = new wxComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   ToArray(ChoicesShowing(choices, value)), wxCB_READONLY);
        box->SetValue(value);
        return box;
    };
    backupBox = addCombo(ReminderPeriodChoices(), settings.texts.backupPeriod);
    checkBox = addCombo(ReminderPeriodChoices(), settings.texts.checkPeriod);
    kmLengthBox = addCombo(KmLengthChoices(), settings.texts.kmLength);
    folderPicker = new wxDirPickerCtrl(this, wxID_ANY, settings.texts.tripFolder, wxDirSelectorPromptStr,
                                       wxDefaultPosition, wxSize(200, 24),
                                       wxDIRP_DIR_MUST_EXIST | wxDIRP_USE_TEXTCTRL | wxDIRP_SMALL);
    commentText = new wxTextCtrl(this, wxID_ANY, settings.texts.comment);

    auto* grid = new wxFlexGridSizer(2);
    grid->AddGrowableCol(1);
    grid->AddGrowableRow(3);
    const auto addRow = [this, grid](const wchar_t* label, wxWindow* control) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        grid->Add(control, 1, wxEXPAND | wxALL, 5);
    };
    addRow(L"Допустимое кол-во дней без резервного копирования", backupBox);
    addRow(L"Допустимое кол-во дней без проверки БД", checkBox);
    addRow(L"Длина километра по-умолчанию", kmLengthBox);
    addRow(L"Папка с файлами поездок", folderPicker);
    addRow(L"Комментарий", commentText);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, L"OK"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 0, wxALL, 5);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 5);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizerAndFit(top);
    ApplyWindowTheme(this);
    CentreOnScreen();

    Bind(wxEVT_BUTTON, &VDatabaseDirDialog::OnOk, this, wxID_OK);
}

void VDatabaseDirDialog::OnOk(wxCommandEvent&)
{
    const VDatabaseSettingsInput input{folderPicker->GetPath().ToStdWstring(), commentText->GetValue().ToStdWstring(),
                                       kmLengthBox->GetValue().ToStdWstring(), backupBox->GetValue().ToStdWstring(),
                                       checkBox->GetValue().ToStdWstring()};
    const int result = ConfirmDatabaseSettings(database, state, input, description, this);
    if (result != wxID_NONE)
        EndModal(result);
}
