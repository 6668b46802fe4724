/*
 * Fills a list with the candidate points once, while the dialog is built, and turns the selected
 * row into the choice the caller reads afterwards. Row i of the list shows points[i], and this
 * shared index is how a selection finds its point, so the rows must not be sorted or removed on
 * their own. The OK button and the activation of a row both lead to Accept(), which alone sets the
 * choice and closes with wxID_OK.
 */
#include "uilib/importexport/objectlistdialog.h"

#include "baselib/theme/windowtheme.h"
#include "uilib/controls/listheader.h"
#include "uilib/databasedialogs/failurebox.h"
#include "uilib/messages/messagebox.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

VObjectListDialog::VObjectListDialog(wxWindow* parent, const std::wstring& fileName,
                                     const std::shared_ptr<VIBDatabase>& database,
                                     const std::vector<std::wstring>& boundKeys, const std::wstring& wayCode,
                                     std::int64_t parkId)
    : wxDialog(parent, wxID_ANY, L"Объекты", wxDefaultPosition, wxSize(500, 400),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      database(database), fileName(fileName), boundKeys(boundKeys), wayCode(wayCode), parkId(parkId)
{
    SetMinSize(wxSize(500, 400));
    list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    KeepHeaderOverRows(*list);
    list->AppendColumn(L"Объект", wxLIST_FORMAT_LEFT, 250);
    list->AppendColumn(L"Координата", wxLIST_FORMAT_LEFT, 150);
    list->AppendColumn(L"Высота (см)", wxLIST_FORMAT_LEFT, 150);
    list->AppendColumn(L"Высота апр. (см)", wxLIST_FORMAT_LEFT, 150);
    ok = new wxButton(this, wxID_OK, L"ОК");
    ok->Disable();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 0, wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list, 1, wxEXPAND | wxALL, 5);
    sizer->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizer(sizer);
    Layout();
    ApplyWindowTheme(this);
    Centre(wxBOTH);

    Bind(wxEVT_BUTTON, &VObjectListDialog::OnOK, this, wxID_OK);
    list->Bind(wxEVT_LIST_ITEM_SELECTED, &VObjectListDialog::OnSelected, this);
    list->Bind(wxEVT_LIST_ITEM_DESELECTED, &VObjectListDialog::OnDeselected, this);
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &VObjectListDialog::OnActivated, this);

    // Comes last because the cells are written by column index, so the columns must exist already.
    FillCandidates();
}

void VObjectListDialog::FillCandidates()
{
    list->DeleteAllItems();
    points.clear();
    // The rows below are made from whatever points holds after this call; if it is empty, the list
    // stays empty and "OK" disabled.
    RunShowingFailure([&] { LoadObjectPoints(*database, parkId, wayCode, boundKeys, points); }, this);
    for (std::size_t row = 0; row < points.size(); ++row)
    {
        const std::vector<std::wstring> columns = ObjectPointColumns(points[row]);
        // The first text belongs to the item itself and the others are set as its further columns,
        // so at least one text is required.
        const long item = list->InsertItem(static_cast<long>(row), columns[0]);
        for (std::size_t column = 1; column < columns.size(); ++column)
            list->SetItem(item, static_cast<int>(column), columns[column]);
    }
}

void VObjectListDialog::Accept()
{
    // The search from -1 starts at the first row and gives -1 when nothing is selected.
    const long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0 || static_cast<std::size_t>(row) >= points.size())
        return;
    // Set before EndModal so that the choice is ready when ShowModal returns.
    choice = ChooseObjectPoint(points[static_cast<std::size_t>(row)]);
    EndModal(wxID_OK);
}

void VObjectListDialog::OnOK(wxCommandEvent&)
{
    if (list->GetSelectedItemCount() == 0)
    {
        ShowMessageBox(L"Необходимо выбрать объект для привязки", L"Ошибка", wxOK | wxCENTRE, this);
        return;
    }
    Accept();
}

void VObjectListDialog::OnSelected(wxListEvent& event)
{
    ok->Enable();
    event.Skip();
}

void VObjectListDialog::OnDeselected(wxListEvent& event)
{
    // Moving the selection sends an event for the old row and one for the new; counting what is
    // still selected makes the button's state independent of their order.
    ok->Enable(list->GetSelectedItemCount() > 0);
    event.Skip();
}

void VObjectListDialog::OnActivated(wxListEvent&)
{
    Accept();
}
