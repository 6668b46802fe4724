/*
 * Builds the two modal choosers and copies what the user picked into their run contexts. Each
 * constructor first gathers its data, then stores the connection in the context, and only then
 * creates the window and its controls. The choices that depend on the user are filled in OnOk,
 * before EndModal returns control to the caller, so they are to be read after the dialog has ended
 * with wxID_OK. ShowRmnkTablesDialog stands in front of ShowModal for the tables dialog and
 * refuses one with nothing to offer.
 */
#include "keeper/imports/rmnkconversiondialogs.h"

#include "baselib/core/exception.h"
#include "baselib/theme/windowtheme.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/sizer.h>

#include <utility>

namespace {

// No close box: the dialogs end by their buttons (or Escape, as "Отмена").
constexpr long DIALOG_STYLE = wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER;
constexpr int BORDER = 10;
constexpr int ENTITY_LIST_HEIGHT = 225;

// The selected item's text; empty when the box holds none, so that the box's own text is never
// taken for a choice.
std::wstring SelectedText(const wxComboBox& box)
{
    // The position is asked for, not the value: both boxes are created with a caption as their
    // value, and that caption is no item of the list.
    const int selection = box.GetSelection();
    return selection == wxNOT_FOUND ? std::wstring() : box.GetString(selection).ToStdWstring();
}

} // namespace

// Only wxID_OK is routed here; wxID_CANCEL is left to wxDialog's own handling, which ends the
// dialog without touching the choices.
wxBEGIN_EVENT_TABLE(VConvertAdminSectionsFromRMNKDialog, wxDialog)
    EVT_BUTTON(wxID_OK, VConvertAdminSectionsFromRMNKDialog::OnOk)
wxEND_EVENT_TABLE()

VConvertAdminSectionsFromRMNKDialog::VConvertAdminSectionsFromRMNKDialog(wxWindow* parent,
                                                                         const std::wstring& dataFolder,
                                                                         std::shared_ptr<VIBDatabase> database,
                                                                         std::shared_ptr<VIBTransaction> transaction)
{
    // The next line dereferences the transaction, so a null one has to be stopped first.
    if (!transaction)
        throw NULL_POINTER_ERROR;
    // The query must come before the moves below, which leave both pointers empty, and before
    // Create, so that an exception leaves no window behind.
    const std::vector<std::wstring> roads = ListRmnkRoads(database, *transaction);
    choices.dataFolder = dataFolder;
    choices.database = std::move(database);
    choices.transaction = std::move(transaction);

    // The base was default constructed, so the window exists only from this call on, and the
    // controls, which take it as parent, have to follow it.
    Create(parent, wxID_ANY, L"Загрузка БД РМН-К", wxDefaultPosition, wxDefaultSize, DIALOG_STYLE);
    auto* ok = new wxButton(this, wxID_OK, L"Ok", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    auto* cancel = new wxButton(this, wxID_CANCEL, L"Отмена", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    roadBox = new wxComboBox(this, wxID_ANY, L"Дорога:", wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY);
    for (const std::wstring& road : roads)
        roadBox->Append(road);
    // The first road is preselected; with no roads nothing is selected and "Ok" leaves the road
    // empty.
    if (!roads.empty())
        roadBox->SetSelection(0);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, wxALL, BORDER);
    buttons->Add(cancel, 0, wxALL, BORDER);
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(roadBox, 0, wxEXPAND | wxALL, BORDER);
    main->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizerAndFit(main);
    ApplyWindowTheme(this);
    Centre();
}

void VConvertAdminSectionsFromRMNKDialog::OnOk(wxCommandEvent&)
{
    choices.road = SelectedText(*roadBox);
    EndModal(wxID_OK);
}

wxBEGIN_EVENT_TABLE(VConvertFromRMNKToTORV6Dialog, wxDialog)
    EVT_BUTTON(wxID_OK, VConvertFromRMNKToTORV6Dialog::OnOk)
    EVT_BUTTON(wxID_SELECTALL, VConvertFromRMNKToTORV6Dialog::OnSelectAll)
wxEND_EVENT_TABLE()

VConvertFromRMNKToTORV6Dialog::VConvertFromRMNKToTORV6Dialog(wxWindow* parent, const std::wstring& dataFolder,
                                                             std::shared_ptr<VIBDatabase> database,
                                                             std::shared_ptr<VIBTransaction> transaction)
{
    // The file stays open in the member for the dialog's life, because OnOk writes the marks back
    // through the same object.
    settings = OpenSettingsFile(RMNK_SETTINGS);
    const std::vector<bool> marks = ReadRmnkEntityMarks(*settings);
    const std::optional<VRmnkMainWays> ways = ReadRmnkMainWays(dataFolder);
    choices.dataFolder = dataFolder;
    choices.database = std::move(database);
    choices.transaction = std::move(transaction);
    // Without an export both maps stay empty, so GetChosenDirections would give no direction.
    if (ways)
    {
        choices.directionIds = ways->ids;
        choices.directionNames = ways->names;
    }

    Create(parent, wxID_ANY, L"Загрузка БД РМН-К в ТОРВ-6", wxDefaultPosition, wxDefaultSize, DIALOG_STYLE);
    auto* ok = new wxButton(this, wxID_OK, L"OK", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    auto* cancel = new wxButton(this, wxID_CANCEL, L"Отмена", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    // The stock identifier ties this button to OnSelectAll through the event table; it does not
    // end the dialog.
    auto* selectAll =
        new wxButton(this, wxID_SELECTALL, L"Выбрать все", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    directionBox = new wxComboBox(this, wxID_ANY, L"Путь:", wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY);
    entityList = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxSize(-1, ENTITY_LIST_HEIGHT));
    for (const VRmnkEntity& entity : RmnkConversionEntities())
        entityList->Append(entity.label);
    // The items were appended in the order of RmnkConversionEntities and the marks were read in
    // that order too, so one index serves both.
    for (unsigned int i = 0; i < marks.size(); ++i)
        entityList->Check(i, marks[i]);
    // The item for all directions is added whenever the export was read, even with no main way in
    // it: three texts give four items, none gives one, and a missing export gives zero.
    if (ways)
    {
        directionBox->Append(RMNK_ALL_DIRECTIONS);
        for (const std::wstring& text : ways->texts)
            directionBox->Append(text);
        directionBox->SetSelection(0);
    }

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(selectAll, 0, wxALL, BORDER);
    buttons->AddSpacer(BORDER);
    buttons->Add(ok, 0, wxALL, BORDER);
    buttons->Add(cancel, 0, wxALL, BORDER);
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(directionBox, 0, wxEXPAND | wxALL, BORDER);
    // The proportion of 1 gives the list the extra height when the dialog is resized; the other
    // rows keep theirs.
    main->Add(entityList, 1, wxEXPAND | wxALL, BORDER);
    main->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizerAndFit(main);
    ApplyWindowTheme(this);
    Centre();
}

// Defaulted here, where settingsfile.h makes VSettingsFile complete: the header only declares it,
// and unique_ptr needs the full type to delete it.
VConvertFromRMNKToTORV6Dialog::~VConvertFromRMNKToTORV6Dialog() = default;

void VConvertFromRMNKToTORV6Dialog::OnOk(wxCommandEvent&)
{
    // The choices are filled before the save is tried, so a failed save cannot leave them half
    // set.
    choices.direction = SelectedText(*directionBox);
    choices.entities.clear();
    // One mark is pushed for each list item, checked or not, so that a position in the vector
    // remains the position of the kind.
    for (unsigned int i = 0; i < entityList->GetCount(); ++i)
        choices.entities.push_back(entityList->IsChecked(i));
    try
    {
        SaveRmnkEntityMarks(*settings, choices.entities);
    }
    catch (const VException& error)
    {
        ShowVExceptionMessage(error, this);
    }
    // Placed after the try block, so the dialog closes with wxID_OK whether or not the marks were
    // saved.
    EndModal(wxID_OK);
}

void VConvertFromRMNKToTORV6Dialog::OnSelectAll(wxCommandEvent&)
{
    for (unsigned int i = 0; i < entityList->GetCount(); ++i)
        entityList->Check(i, true);
}

int ShowRmnkTablesDialog(VConvertFromRMNKToTORV6Dialog& dialog)
{
    // An empty box means that the constructor got no main ways; the message goes to the dialog's
    // parent because the dialog itself is never shown.
    if (dialog.GetDirectionBox()->GetCount() == 0)
    {
        ShowMessageBox(L"В выбранной папке нет XML файлов с корректными данными.", L"Ошибка", wxOK | wxICON_ERROR,
                       dialog.GetParent());
        return wxID_CANCEL;
    }
    return dialog.ShowModal();
}
