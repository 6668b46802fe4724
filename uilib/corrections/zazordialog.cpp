/*
 * Builds the two modal windows of the correction and the virtual list inside the second. The list
 * control stores no row text: it owns a VZazorMarking and answers each request for a cell from it.
 * Menu commands change that marking, and a filter choice passes from the dialog to the control and
 * on to the marking. Nothing here writes to the data set; the caller reads the marking after
 * ShowModal.
 */
#include "uilib/corrections/zazordialog.h"

#include "baselib/theme/windowtheme.h"
#include "uilib/controls/listheader.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>

VZazorSelector::VZazorSelector(wxWindow* parent, const VZazorPresence& present)
    : wxDialog(parent, wxID_ANY, L"Выбор параметра", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    wxArrayString captions;
    for (const VZazorSource& source : ZazorSources())
        captions.Add(source.caption);
    radioBox = new wxRadioBox(this, wxID_ANY, L"Зазоры", wxDefaultPosition, wxDefaultSize, captions, 1,
                              wxRA_SPECIFY_COLS);
    // Button i, caption i and present[i] refer to the same entry of ZazorSources, so all three
    // must keep that order.
    for (std::size_t i = 0; i < present.size(); ++i)
        radioBox->Enable(static_cast<unsigned>(i), present[i]);
    radioBox->SetSelection(0);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, L"OK"), 1, wxEXPAND | wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 1, wxEXPAND | wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(radioBox, 1, wxEXPAND | wxALL, 5);
    sizer->Add(buttons, 0, wxEXPAND);
    SetSizerAndFit(sizer);
    ApplyWindowTheme(this);
}

int VZazorSelector::ShowModal()
{
    CentreOnParent();
    const int result = wxDialog::ShowModal();
    // Read only after OK, so a cancelled dialog keeps the earlier choice, -1 on first use.
    if (result == wxID_OK)
        choice = radioBox->GetSelection();
    return result;
}

// The marking is built in the initialiser list, before ApplyFilter asks it for the row count. It
// keeps references to the list and the coordinates, which must outlive this control.
VZazorCtrl::VZazorCtrl(wxWindow* parent, const VZazorList& list, const VTemplateParameter<double>& absCoord,
                       const VAprinfo& aprinfo, const std::wstring& unit)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES | wxLC_VRULES),
      marking(list, absCoord, aprinfo), menu(std::make_unique<wxMenu>())
{
    KeepHeaderOverRows(*this);
    AppendColumn(L"Коорд (км:м)", wxLIST_FORMAT_RIGHT, 110);
    AppendColumn(L"Величина (" + unit + L")", wxLIST_FORMAT_RIGHT, 110);
    AppendColumn(L"Статус", wxLIST_FORMAT_RIGHT, 150);
    ApplyFilter(0.0f);
    menu->Append(ID_MARK_FAULTY, L"Пометить как сбойный");
    menu->Append(ID_UNMARK_FAULTY, L"Снять пометку об сбойности");
    SetMinSize(wxSize(500, 500));
    // The generic list gets the mouse in the window of its rows, which it scrolls; a press soon
    // after another comes as a double click.
    GetTargetWindow()->Bind(wxEVT_RIGHT_DOWN, &VZazorCtrl::OnRightDown, this);
    GetTargetWindow()->Bind(wxEVT_RIGHT_DCLICK, &VZazorCtrl::OnRightDown, this);
    Bind(wxEVT_MENU, &VZazorCtrl::OnMarkFaulty, this, ID_MARK_FAULTY);
    Bind(wxEVT_MENU, &VZazorCtrl::OnUnmarkFaulty, this, ID_UNMARK_FAULTY);
}

// Defined here, where wxMenu is a complete type; the header only declares it, and unique_ptr needs
// the full type to delete the menu.
VZazorCtrl::~VZazorCtrl() = default;

void VZazorCtrl::ApplyFilter(float threshold)
{
    // The selection names rows, which now show other records.
    for (const std::size_t row : GetSelectedRows())
        SetItemState(static_cast<long>(row), 0, wxLIST_STATE_SELECTED);
    // The marking must be refiltered before its row count is read. Refresh is needed even when the
    // count is unchanged, since the same row numbers may now stand for other records.
    marking.ApplyFilter(threshold);
    SetItemCount(static_cast<long>(marking.GetRowCount()));
    Refresh();
}

std::vector<std::size_t> VZazorCtrl::GetSelectedRows() const
{
    std::vector<std::size_t> rows;
    for (long item = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
         item = GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(static_cast<std::size_t>(item));
    return rows;
}

wxString VZazorCtrl::OnGetItemText(long item, long column) const
{
    // Negative numbers are refused before the casts below, which would turn -1 into a huge index.
    if (item < 0 || column < 0)
        return wxString();
    return marking.GetText(static_cast<std::size_t>(item), static_cast<std::size_t>(column));
}

void VZazorCtrl::OnRightDown(wxMouseEvent& event)
{
    const bool selected = GetSelectedItemCount() > 0;
    menu->Enable(ID_MARK_FAULTY, selected);
    menu->Enable(ID_UNMARK_FAULTY, selected);
    wxWindow* rows = GetTargetWindow();
    // The click position is relative to the window of the rows, while PopupMenu expects
    // coordinates of this control, so it is converted by way of the screen; otherwise the menu
    // would open displaced by the offset between the two.
    PopupMenu(menu.get(), ScreenToClient(rows->ClientToScreen(event.GetPosition())));
}

void VZazorCtrl::OnMarkFaulty(wxCommandEvent&)
{
    MarkSelected(true);
}

void VZazorCtrl::OnUnmarkFaulty(wxCommandEvent&)
{
    MarkSelected(false);
}

void VZazorCtrl::MarkSelected(bool corrupt)
{
    const std::vector<std::size_t> rows = GetSelectedRows();
    marking.Mark(rows, corrupt);
    // Marking does not refilter, so the rows keep their places and repainting just these is
    // enough.
    for (const std::size_t row : rows)
        RefreshItem(static_cast<long>(row));
}

VZazorDialog::VZazorDialog(wxWindow* parent, const VZazorList& list, const VTemplateParameter<double>& absCoord,
                           const VAprinfo& aprinfo, bool railLength)
    : wxDialog(parent, wxID_ANY, L"Корректировка зазоров и длин рельсов", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE)
{
    control = new VZazorCtrl(this, list, absCoord, aprinfo, railLength ? L"м" : L"мм");
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, L"OK"), 1, wxEXPAND | wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 1, wxEXPAND | wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(control, 1, wxEXPAND | wxALL, 5);
    sizer->Add(buttons, 0, wxEXPAND);
    if (!railLength)
    {
        // The position of a choice is the argument of ZazorFilterThreshold: 0 gives 0, 1 gives 16,
        // 2 gives 25. Reordering the texts means changing that switch too.
        wxArrayString choices;
        for (const wchar_t* choice : {L"все", L">16мм", L">25мм"})
            choices.Add(choice);
        filterBox = new wxRadioBox(this, ID_FILTER, L"Зазоры", wxDefaultPosition, wxDefaultSize, choices, 3,
                                   wxRA_SPECIFY_COLS);
        sizer->Add(filterBox, 0, wxEXPAND | wxALL, 5);
        Bind(wxEVT_RADIOBOX, &VZazorDialog::OnFilter, this, ID_FILTER);
    }
    SetSizerAndFit(sizer);
    ApplyWindowTheme(this);
    CentreOnParent();
}

void VZazorDialog::OnFilter(wxCommandEvent& event)
{
    control->ApplyFilter(ZazorFilterThreshold(event.GetInt()));
}
