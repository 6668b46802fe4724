/*
 * Lets the user edit which object each operator mark is bound to, working on bindings held in
 * memory. They are loaded once in the constructor; each command changes them and then calls
 * FillList, which rebuilds the whole list from them. A row number is at the same time the index of
 * its mark, so the selected row goes straight to the bindings. Ok hands the edited bindings to the
 * database.
 */
#include "uilib/importexport/attachmentsdialog.h"

#include "baselib/theme/windowtheme.h"
#include "uilib/controls/listheader.h"
#include "uilib/databasedialogs/failurebox.h"
#include "uilib/importexport/objectlistdialog.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <vector>

VAttachmentsDialog::VAttachmentsDialog(wxWindow* parent, const std::wstring& fileName, const std::wstring& wayCode,
                                       const std::shared_ptr<VIBDatabase>& database)
    : wxDialog(parent, wxID_ANY, L"Привязка объектов к меткам оператора", wxDefaultPosition, wxSize(650, 450),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      database(database), bindings(fileName, wayCode)
{
    SetMinSize(wxSize(650, 450));
    list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    KeepHeaderOverRows(*list);
    // FillList places values by position, so these columns must stay in the order in which
    // StationMarkColumns returns them.
    list->AppendColumn(L"Тип метки", wxLIST_FORMAT_LEFT, 150);
    list->AppendColumn(L"Изм. коорд. (м)", wxLIST_FORMAT_LEFT, 150);
    list->AppendColumn(L"Объект", wxLIST_FORMAT_LEFT, 250);
    list->AppendColumn(L"Путь", wxLIST_FORMAT_LEFT, 100);
    list->AppendColumn(L"Высота (см)", wxLIST_FORMAT_LEFT, 150);
    list->AppendColumn(L"Высота апр. (см)", wxLIST_FORMAT_LEFT, 150);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, L"ОК"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 0, wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list, 1, wxEXPAND | wxALL, 5);
    sizer->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizer(sizer);
    Layout();
    ApplyWindowTheme(this);
    Centre(wxBOTH);

    // Taking over wxID_OK keeps wxDialog from closing at once, before the result of applying is
    // known. Cancel keeps the default handling.
    Bind(wxEVT_BUTTON, &VAttachmentsDialog::OnApply, this, wxID_OK);
    // The popup menu is opened by the dialog, so its commands arrive here and not at the list.
    Bind(wxEVT_MENU, &VAttachmentsDialog::OnAttach, this, ID_ATTACH);
    Bind(wxEVT_MENU, &VAttachmentsDialog::OnDetachMark, this, ID_DETACH_MARK);
    Bind(wxEVT_MENU, &VAttachmentsDialog::OnDetachAll, this, ID_DETACH_ALL);
    list->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &VAttachmentsDialog::OnRightClick, this);
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &VAttachmentsDialog::OnActivated, this);

    // A failed load still opens the dialog over the marks read before it.
    RunShowingFailure([&] { bindings.Load(*database); }, this);
    FillList();
}

long VAttachmentsDialog::GetSelectedMark() const
{
    // The search starts before the first row when given -1, and also returns -1 when nothing is
    // selected. Callers must test for that before using it as an index.
    return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void VAttachmentsDialog::FillList()
{
    // Read before the rows are deleted, because deleting them loses the selection. It is restored
    // by row number below, so the user stays on the mark just changed.
    const long selected = GetSelectedMark();
    list->DeleteAllItems();
    const std::vector<VStationMarkRecord>& marks = bindings.GetMarks();
    for (std::size_t row = 0; row < marks.size(); ++row)
    {
        const std::vector<std::wstring> columns = StationMarkColumns(marks[row]);
        // Inserting the row fills column 0, so the loop starts at 1. At least one column text is
        // required.
        const long item = list->InsertItem(static_cast<long>(row), columns[0]);
        for (std::size_t column = 1; column < columns.size(); ++column)
            list->SetItem(item, static_cast<int>(column), columns[column]);
    }
    // The range check covers no selection (-1) and a list that has become shorter than the old row
    // number.
    if (selected >= 0 && selected < list->GetItemCount())
        list->SetItemState(selected, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

void VAttachmentsDialog::Attach()
{
    const long mark = GetSelectedMark();
    // A negative row would turn into a huge index in the cast to size_t below.
    if (mark < 0)
        return;
    // The keys of bound objects come from the bindings in memory, so they include attachments made
    // in this dialog and not yet applied.
    VObjectListDialog objects(this, bindings.GetFileName(), database, BoundObjectKeys(bindings.GetMarks()),
                              bindings.GetWayCode(), bindings.GetParkId());
    // Leaving the object list without Ok keeps the mark's present binding.
    if (objects.ShowModal() != wxID_OK)
        return;
    bindings.Attach(static_cast<std::size_t>(mark), objects.GetChoice());
    FillList();
}

void VAttachmentsDialog::OnAttach(wxCommandEvent&)
{
    Attach();
}

void VAttachmentsDialog::OnActivated(wxListEvent&)
{
    Attach();
}

void VAttachmentsDialog::OnDetachMark(wxCommandEvent&)
{
    const long mark = GetSelectedMark();
    if (mark < 0)
        return;
    bindings.DetachMark(static_cast<std::size_t>(mark));
    FillList();
}

void VAttachmentsDialog::OnDetachAll(wxCommandEvent&)
{
    // Works on all marks, so unlike the other two commands it needs no selected row.
    bindings.DetachAll();
    FillList();
}

void VAttachmentsDialog::OnRightClick(wxListEvent& event)
{
    // The commands act on the row clicked, whether or not the toolkit selected it.
    if (event.GetIndex() >= 0)
        list->SetItemState(event.GetIndex(), wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    // A local menu is enough, because PopupMenu returns only after the menu has closed.
    wxMenu menu;
    menu.Append(ID_ATTACH, L"Привязать к объекту");
    menu.Append(ID_DETACH_MARK, L"Удалить привязку");
    menu.Append(ID_DETACH_ALL, L"Удалить все привязки");
    // The click point is relative to the list, while PopupMenu expects dialog coordinates, so it
    // is converted through the screen. With the list's client area at (5, 5), a click at (20, 40)
    // opens the menu at (25, 45).
    PopupMenu(&menu, ScreenToClient(list->ClientToScreen(event.GetPoint())));
}

void VAttachmentsDialog::OnApply(wxCommandEvent&)
{
    // The dialog ends only on a true result; otherwise it stays open with the bindings as edited.
    if (RunShowingFailure([&] { bindings.Apply(*database); }, this))
        EndModal(wxID_OK);
}
