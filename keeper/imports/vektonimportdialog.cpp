#include "keeper/imports/vektonimportdialog.h"

#include "keeper/vekton/admwayprocessing.h"
#include "keeper/vekton/vektonroads.h"
#include "keeper/vekton/vektonservices.h"

#include "baselib/theme/windowtheme.h"
#include "uilib/messages/messagebox.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <utility>

namespace {

wxArrayString ToArray(const std::vector<std::wstring>& texts)
{
    wxArrayString array;
    for (const std::wstring& text : texts)
        array.Add(text);
    return array;
}

} // namespace

VImportFromVEKTONDialog::VImportFromVEKTONDialog(wxWindow* parent, std::shared_ptr<VIBDatabase> database,
                                                 std::shared_ptr<VIBTransaction> transaction,
                                                 const std::wstring& dataFolder, const std::wstring& sourceName)
    : wxDialog(parent, wxID_ANY, L"Импорт из ВЕКТОН", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      context(std::move(database), std::move(transaction), dataFolder, sourceName)
{
    context.roadNames = ReadVektonRoadNames(VektonRoadNamesPath());
    auto* cancel = new wxButton(this, wxID_CANCEL, L"Отмена", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    auto* invert = new wxButton(this, wxID_SELECTALL, L"Инвертировать выделение", wxDefaultPosition, wxDefaultSize,
                                wxBORDER_NONE);
    auto* full = new wxButton(this, wxID_OPEN, L"XML-FULL", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    auto* update = new wxButton(this, wxID_REFRESH, L"XML-UPDATE", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    ignoreDatesBox = new wxCheckBox(this, wxID_IGNORE, L"Игнорировать даты при обновлении");
    const auto& labels = VektonEntityLabels();
    entityList = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxSize(280, 463),
                                    ToArray(std::vector<std::wstring>(labels.begin(), labels.end())));
    for (unsigned int item = 0; item < entityList->GetCount(); ++item)
        entityList->Check(item);

    // A length the box does not offer leaves it without a selection rather than showing another.
    kmLengthBox = new wxComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 ToArray({L"0", L"1000"}), wxCB_READONLY);
    const int length = kmLengthBox->FindString(context.defaultKmLength, true);
    if (length != wxNOT_FOUND)
        kmLengthBox->SetSelection(length);

    wayBox = new wxComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            ToArray(WayChoiceTexts(context.wayPairs)), wxCB_READONLY);
    wayBox->SetSelection(0);

    auto* lengthRow = new wxBoxSizer(wxHORIZONTAL);
    lengthRow->Add(new wxStaticText(this, wxID_ANY, L"Длина километра по умолчанию:"), 0,
                   wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    lengthRow->Add(kmLengthBox, 0, wxALIGN_CENTER_VERTICAL);
    auto* loadRow = new wxBoxSizer(wxHORIZONTAL);
    loadRow->Add(full, 1, wxALL, 10);
    loadRow->Add(update, 1, wxALL, 10);
    auto* bottomRow = new wxBoxSizer(wxHORIZONTAL);
    bottomRow->Add(invert, 1);
    bottomRow->AddSpacer(10);
    bottomRow->Add(cancel, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(entityList, 1, wxEXPAND | wxALL, 10);
    column->AddSpacer(4);
    column->Add(ignoreDatesBox, 0, wxALIGN_CENTER_HORIZONTAL);
    column->Add(lengthRow, 0, wxALIGN_CENTER_HORIZONTAL);
    column->Add(wayBox, 0, wxALIGN_CENTER_HORIZONTAL);
    column->Add(loadRow, 0, wxEXPAND);
    column->Add(bottomRow, 0, wxEXPAND);
    SetSizerAndFit(column);
    Centre(wxBOTH);
    ApplyWindowTheme(this);

    Bind(wxEVT_BUTTON, &VImportFromVEKTONDialog::OnXmlFull, this, wxID_OPEN);
    Bind(wxEVT_BUTTON, &VImportFromVEKTONDialog::OnXmlUpdate, this, wxID_REFRESH);
    Bind(wxEVT_BUTTON, &VImportFromVEKTONDialog::OnInvertSelection, this, wxID_SELECTALL);
    Bind(wxEVT_CHECKBOX, &VImportFromVEKTONDialog::OnIgnoreDates, this, wxID_IGNORE);
}

void VImportFromVEKTONDialog::OnXmlFull(wxCommandEvent&)
{
    Start(false);
}

void VImportFromVEKTONDialog::OnXmlUpdate(wxCommandEvent&)
{
    Start(true);
}

void VImportFromVEKTONDialog::Start(bool update)
{
    wxArrayInt checkedItems;
    if (entityList->GetCheckedItems(checkedItems) == 0)
    {
        ShowMessageBox(L"Необходимо выбрать типы загружаемых данных.", MESSAGE_CAPTION,
                       wxOK, this);
        return;
    }
    for (unsigned int item = 0; item < entityList->GetCount(); ++item)
        context.checked[item] = entityList->IsChecked(item);
    context.ignoreDates = update && ignoreDatesBox->GetValue();
    context.ChooseWay(wayBox->GetSelection());
    context.updateMode = update;
    // A stored length the box cannot show stays as stored unless the user chose another, so the
    // run does not write an empty length over it.
    if (kmLengthBox->GetSelection() != wxNOT_FOUND)
        context.defaultKmLength = kmLengthBox->GetValue().ToStdWstring();
    EndModal(wxID_OPEN);
}

void VImportFromVEKTONDialog::OnInvertSelection(wxCommandEvent&)
{
    for (unsigned int item = 0; item < entityList->GetCount(); ++item)
        entityList->Check(item, !entityList->IsChecked(item));
}

void VImportFromVEKTONDialog::OnIgnoreDates(wxCommandEvent& event)
{
    if (event.IsChecked() &&
        ShowMessageBox(L"Вы точно уверены, что хотите игнорировать HRONODATE при обновлении БПД ВЕКТОН?\n"
                       L"Эта настройка - экспериментальная!",
                       L"Вы уверены?", wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION, this) != wxYES)
    {
        ignoreDatesBox->SetValue(false);
        return;
    }
    event.Skip();
}

VVektonRunOutcome VImportFromVEKTONDialog::RunImport(const VVektonRunUser& user)
{
    return RunVektonImport(context, user);
}

bool VImportFromVEKTONDialog::AdmWayProcessing(std::wstring& wayId, const std::wstring& direction,
                                               const std::wstring& way, VIBTransaction& transaction)
{
    return ::AdmWayProcessing(context, wayId, direction, way, transaction);
}

std::wstring VImportFromVEKTONDialog::GetVektonVersion(std::wstring& version, VIBTransaction& transaction,
                                                       const std::wstring& roadCode, const std::wstring& entity) const
{
    return ::GetVektonVersion(context, version, transaction, roadCode, entity);
}

VWayCoord VImportFromVEKTONDialog::GetMiddleWayCoord(VWayCoord& result, VIBTransaction& transaction,
                                                     std::int32_t length, const std::wstring& direction,
                                                     const std::wstring& way, const VWayCoord& start,
                                                     const VWayCoord& end)
{
    return ::GetMiddleWayCoord(context, result, transaction, length, direction, way, start, end);
}
