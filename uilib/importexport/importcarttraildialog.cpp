/*
 * Lets the user pick a direction, a way section of it and a csv file for an import. Choosing a
 * direction reloads the ways, and the way box and the deque of entries are refilled together so
 * that a position in one is a position in the other. The update handler allows continuing only
 * when the way and the file are both given. After the dialog ends, the caller reads the choices
 * through the getters while the dialog object still exists.
 */
#include "uilib/importexport/importcarttraildialog.h"

#include "baselib/theme/windowtheme.h"
#include "uilib/importexport/cartrailways.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <stdexcept>

namespace {

constexpr int FILE_PICKER_WIDTH = 400;

// Selects the item of the text, when the box has one.
void SelectText(wxComboBox& box, const std::wstring& text)
{
    // The search is case-sensitive. Without a match the box keeps its current selection, so an
    // unknown initial direction or way falls back to the first item.
    const int index = box.FindString(text, true);
    if (index != wxNOT_FOUND)
        box.SetSelection(index);
}

} // namespace

VImportCartTrailDialog::VImportCartTrailDialog(wxWindow* parent, const std::shared_ptr<VIBDatabase>& database,
                                               const VWaySectionEntry& initial, bool showInvert)
    : wxDialog(parent, wxID_ANY, L"Загрузка проезда тележки", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      database(database)
{
    directionBox = new wxComboBox(this, ID_DIRECTION, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                  wxCB_READONLY);
    wayBox = new wxComboBox(this, ID_WAY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY);
    // Without the option the pointer stays null, which the row building below and IsInvertChecked
    // both test for.
    if (showInvert)
        invertBox = new wxCheckBox(this, wxID_ANY, wxEmptyString);
    filePicker = new wxFilePickerCtrl(this, wxID_ANY, wxEmptyString, wxFileSelectorPromptStr,
                                      L"Файлы csv(*.csv)|*.csv", wxDefaultPosition, wxSize(FILE_PICKER_WIDTH, -1),
                                      wxFLP_OPEN | wxFLP_FILE_MUST_EXIST | wxFLP_USE_TEXTCTRL | wxFLP_SMALL);

    const wxSizerFlags border = wxSizerFlags().Border(wxALL);
    auto* grid = new wxFlexGridSizer(2);
    grid->AddGrowableCol(1);
    // Adds two cells, a label and a control, which make one row of the two-column grid. Column 1
    // takes the extra width, so the controls grow and the labels do not.
    const auto addRow = [&](const wchar_t* label, wxWindow* control) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), wxSizerFlags(border).CenterVertical());
        grid->Add(control, wxSizerFlags(border).Expand());
    };
    addRow(L"Направление", directionBox);
    addRow(L"Путь", wayBox);
    if (invertBox)
        addRow(L"Инвертировать координаты", invertBox);
    addRow(L"Файл проезда", filePicker);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_CONTINUE, L"Продолжить"), border);
    buttons->Add(new wxButton(this, ID_CANCEL, L"Отмена"), border);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, wxSizerFlags(1).Expand().Border(wxALL));
    sizer->Add(buttons, wxSizerFlags(border).Right());
    SetSizer(sizer);

    for (const std::wstring& code : ReadRunDirections(database))
        directionBox->Append(code);
    if (!directionBox->IsListEmpty())
        directionBox->SetSelection(0);
    // The order matters: FillWays reads the direction box, so the initial direction is selected
    // first, and the initial way can be found only once the ways of that direction are listed.
    // Setting a selection from code raises no combo box event, hence the direct call of FillWays.
    SelectText(*directionBox, initial.dirCode);
    FillWays();
    SelectText(*wayBox, RunWayText(initial));

    ApplyWindowTheme(this);
    Fit();
    Centre(wxBOTH);

    Bind(wxEVT_COMBOBOX, &VImportCartTrailDialog::OnDirectionChanged, this, ID_DIRECTION);
    Bind(wxEVT_UPDATE_UI, &VImportCartTrailDialog::OnUpdateUI, this);
    // The caller has to compare the result of ShowModal with ID_CONTINUE, not with wxID_OK.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(ID_CONTINUE); }, ID_CONTINUE);
    // The button has its own id, but the dialog still ends with the standard wxID_CANCEL.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, ID_CANCEL);
}

void VImportCartTrailDialog::FillWays()
{
    // The query runs before the box is cleared: if it throws, the old entries and the old list
    // both remain and still match.
    ways = ReadRunWays(*database, directionBox->GetValue().ToStdWstring());
    wayBox->Clear();
    for (const VWaySectionEntry& way : ways)
        wayBox->Append(RunWayText(way));
    // A direction without ways leaves the box with no selection, which keeps the continue button
    // disabled.
    if (!ways.empty())
        wayBox->SetSelection(0);
}

void VImportCartTrailDialog::OnDirectionChanged(wxCommandEvent&)
{
    FillWays();
}

// Bound without an id, so update events of other controls arrive here too and are skipped on to
// their normal handling.
void VImportCartTrailDialog::OnUpdateUI(wxUpdateUIEvent& event)
{
    if (event.GetId() == ID_CONTINUE)
        event.Enable(IsWaySelected() && !filePicker->GetPath().IsEmpty());
    else
        event.Skip();
}

bool VImportCartTrailDialog::IsWaySelected() const
{
    const int selection = wayBox->GetSelection();
    // The test for wxNOT_FOUND comes first because that value is -1 and would turn into a huge
    // index in the cast. With three ways, selections 0 to 2 pass.
    return selection != wxNOT_FOUND && static_cast<std::size_t>(selection) < ways.size();
}

const VWaySectionEntry& VImportCartTrailDialog::GetSelectedWay() const
{
    if (!IsWaySelected())
        throw std::out_of_range("VImportCartTrailDialog::GetSelectedWay");
    // The reference points into the deque, which the next FillWays replaces, so copy the entry if
    // it must outlast a change of direction or the dialog.
    return ways[static_cast<std::size_t>(wayBox->GetSelection())];
}

bool VImportCartTrailDialog::IsInvertChecked() const
{
    return invertBox && invertBox->GetValue();
}

std::wstring VImportCartTrailDialog::GetFilePath() const
{
    return filePicker->GetPath().ToStdWstring();
}
