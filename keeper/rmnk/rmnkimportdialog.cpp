/*
 * Builds the import dialog and carries its choices to the run. The constructor reads the stored
 * kilometre length and the package's ways and fills the controls. OnImport copies the way choice
 * and the clearing flags into the context and closes the dialog, whereas GetChoices reads the
 * checked kinds and the length straight from the controls. RunImport joins both, so it belongs
 * after a modal end with RMNK_IMPORT_ID and before the dialog is destroyed.
 */
#include "keeper/rmnk/rmnkimportdialog.h"

#include "keeper/imports/defaultkmlength.h"
#include "keeper/rmnk/rmnkpositions.h"
#include "keeper/rmnk/rmnkwaylist.h"
#include "baselib/core/exception.h"
#include "baselib/theme/windowtheme.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <exception>
#include <utility>

namespace
{

// The ids link the controls to their handlers; OnClearing also tells the two boxes apart by them,
// so they must differ.
constexpr int INVERT_ID = 5037;
constexpr int CLEAR_WAYS_ID = 5111;
constexpr int CLEAR_DATA_ID = 5034;

wxArrayString ToArray(const std::vector<std::wstring>& texts)
{
    wxArrayString array;
    for (const std::wstring& text : texts)
        array.Add(text);
    return array;
}

// Keeps the order of RmnkPositions, because an item's number in the list is later its index in the
// run's choices.
std::vector<std::wstring> EntryTexts()
{
    std::vector<std::wstring> entries;
    for (const VRmnkPosition& position : RmnkPositions())
        entries.push_back(position.entry);
    return entries;
}

// A failed read does not stop the dialog from opening: the error is shown and "1000" stands in for
// the stored length.
std::wstring StoredKmLength(VIBDatabase& database)
{
    try
    {
        return ReadDefaultKmLength(database);
    }
    // Each is logged and shown under "Ошибка"; a statement the server cannot prepare comes as a
    // standard exception.
    catch (const VException& e)
    {
        ShowVExceptionMessage(e);
    }
    catch (const std::exception& e)
    {
        ShowStdExceptionMessage(e);
    }
    return L"1000";
}

} // namespace

// The context takes references to the two transactions, which the class declares before it so that
// they are constructed first and destroyed last.
VImportFromBPDRMNK::VImportFromBPDRMNK(wxWindow* parent, std::shared_ptr<VIBDatabase> database,
                                       const std::wstring& packageFolder)
    : wxDialog(parent, wxID_ANY, L"Импорт из БПД РМНК", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      context(std::move(database), importTransaction, journalTransaction), wayList(ReadRmnkWayList(packageFolder))
{
    // Must come before StoredKmLength below, which dereferences the pointer.
    if (!context.database)
        throw NULL_POINTER_ERROR;
    context.packageFolder = packageFolder;

    // Needs no handler here: wxDialog itself ends with wxID_CANCEL on a button of that id.
    auto* cancel = new wxButton(this, wxID_CANCEL, L"Отмена", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    auto* invert = new wxButton(this, INVERT_ID, L"Инвертировать выделение", wxDefaultPosition, wxDefaultSize,
                                wxBORDER_NONE);
    auto* import = new wxButton(this, RMNK_IMPORT_ID, L"Импорт", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    clearWaysBox = new wxCheckBox(this, CLEAR_WAYS_ID, L"Очищать направления-пути перед импортом");
    // Clearing deletes the stored rows of every way the package names: off until the user asks.
    clearDataBox = new wxCheckBox(this, CLEAR_DATA_ID, L"Очищать данные перед импортом");
    entityList = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxSize(280, 293), ToArray(EntryTexts()));
    for (unsigned int item = 0; item < entityList->GetCount(); ++item)
        entityList->Check(item);

    // A length the box does not offer leaves it without a selection rather than showing another.
    kmLengthBox = new wxComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 ToArray({L"0", L"1000"}), wxCB_READONLY);
    storedKmLength = StoredKmLength(*context.database);
    // The match is case-sensitive and on the whole text: a stored "1000" selects the second item,
    // while "500" finds none.
    const int lengthItem = kmLengthBox->FindString(storedKmLength, true);
    if (lengthItem != wxNOT_FOUND)
        kmLengthBox->SetSelection(lengthItem);

    wayBox = new wxComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            ToArray(WayChoiceTexts(wayList)), wxCB_READONLY);
    // The box is read-only, so a first selection gives OnImport an item to read even when the user
    // never touches it.
    wayBox->SetSelection(0);

    auto* lengthRow = new wxBoxSizer(wxHORIZONTAL);
    lengthRow->Add(new wxStaticText(this, wxID_ANY, L"Длина километра по умолчанию:"), 0,
                   wxALIGN_CENTER_VERTICAL | wxALL, 10);
    lengthRow->Add(kmLengthBox, 0, wxALIGN_CENTER_VERTICAL | wxALL, 10);
    auto* importRow = new wxBoxSizer(wxHORIZONTAL);
    importRow->Add(import, 1, wxALL, 10);
    auto* bottomRow = new wxBoxSizer(wxHORIZONTAL);
    bottomRow->Add(invert, 1);
    bottomRow->AddSpacer(10);
    bottomRow->Add(cancel, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The one item of the column with a proportion, so the list takes the extra height when the
    // dialog is resized.
    column->Add(entityList, 1, wxEXPAND | wxALL, 10);
    column->AddSpacer(4);
    column->Add(clearWaysBox, 0, wxLEFT, 10);
    column->Add(clearDataBox, 0, wxLEFT, 10);
    column->Add(lengthRow, 0, wxALIGN_CENTER_HORIZONTAL);
    column->Add(wayBox, 0, wxALIGN_CENTER_HORIZONTAL);
    column->Add(importRow, 0, wxEXPAND);
    column->Add(bottomRow, 0, wxEXPAND);
    SetSizerAndFit(column);
    Centre(wxBOTH);
    ApplyWindowTheme(this);

    Bind(wxEVT_BUTTON, &VImportFromBPDRMNK::OnImport, this, RMNK_IMPORT_ID);
    Bind(wxEVT_BUTTON, &VImportFromBPDRMNK::OnInvertSelection, this, INVERT_ID);
    Bind(wxEVT_CHECKBOX, &VImportFromBPDRMNK::OnClearing, this, CLEAR_WAYS_ID);
    Bind(wxEVT_CHECKBOX, &VImportFromBPDRMNK::OnClearing, this, CLEAR_DATA_ID);
}

VRmnkRunChoices VImportFromBPDRMNK::GetChoices() const
{
    VRmnkRunChoices choices;
    // Bounded by both the list and the array of choices, so a difference in their sizes cannot
    // lead outside either.
    for (unsigned int item = 0; item < entityList->GetCount() && item < choices.checked.size(); ++item)
        choices.checked[item] = entityList->IsChecked(item);
    // A stored length the box cannot show stays as stored unless the user chose another.
    choices.kmLength =
        kmLengthBox->GetSelection() != wxNOT_FOUND ? kmLengthBox->GetValue().ToStdWstring() : storedKmLength;
    return choices;
}

// The context must already hold the way mode and clearing flags that OnImport sets; the kinds and
// length are taken from the controls at this moment.
VRmnkRunOutcome VImportFromBPDRMNK::RunImport(const VRmnkRunUser& user)
{
    return RunRmnkImport(context, GetChoices(), user);
}

// With no kind checked it shows a message and leaves the dialog open, the context untouched.
void VImportFromBPDRMNK::OnImport(wxCommandEvent&)
{
    wxArrayInt checkedItems;
    if (entityList->GetCheckedItems(checkedItems) == 0)
    {
        ShowMessageBox(L"Необходимо выбрать типы загружаемых данных.", MESSAGE_CAPTION,
                       wxOK, this);
        return;
    }
    const VWayChoice choice = WayChoiceAt(wayBox->GetSelection(), wayList);
    // The cast checks nothing, so the filter numbers must match the enum: 0 ALL, 1 MAIN, 2
    // STATION, 3 CHOSEN.
    context.wayMode = static_cast<VRmnkWayMode>(choice.filter);
    context.wayDirectionCode = choice.directionCode;
    context.wayCode = choice.wayCode;
    context.clearWays = clearWaysBox->GetValue();
    context.clearData = clearDataBox->GetValue();
    // Comes last, since the caller may start the run as soon as the modal loop ends.
    EndModal(RMNK_IMPORT_ID);
}

void VImportFromBPDRMNK::OnInvertSelection(wxCommandEvent&)
{
    // The items start checked, so a first press clears them all, and a following press on Импорт
    // is then turned down until something is checked.
    for (unsigned int item = 0; item < entityList->GetCount(); ++item)
        entityList->Check(item, !entityList->IsChecked(item));
}

// Serves both boxes and picks the box and its question by the event's id.
void VImportFromBPDRMNK::OnClearing(wxCommandEvent& event)
{
    auto* box = event.GetId() == CLEAR_WAYS_ID ? clearWaysBox : clearDataBox;
    const std::wstring question =
        event.GetId() == CLEAR_WAYS_ID
            ? L"Направления и пути, которые есть в пакете, будут удалены из БД и загружены заново. Продолжить?"
            : L"Данные путей, которые есть в пакете, будут удалены из БД перед импортом. Продолжить?";
    // Unchecking asks nothing, as the question is reached only for a checked box. SetValue sends
    // no checkbox event, so taking the mark back does not call this handler again.
    if (event.IsChecked() && !AskYesNo(question, this))
        box->SetValue(false);
}
