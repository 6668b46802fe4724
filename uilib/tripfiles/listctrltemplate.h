/*
 * Gives the trip lists their common behaviour: columns, context menu, selection, sorting and
 * running actions. Mouse, key and selection events bring selectedRows in line with the control,
 * whose row numbers are positions in shownRows. A menu command gathers the files of the selected
 * rows, runs the action and queues an update event to the parent. A derived class has to call
 * InsertColumns in its own constructor and ShowRows after each rebuild of shownRows.
 */
#pragma once

// The member definitions of VListCtrlTemplate, for the sources that instantiate it over a list of
// their own (the trip lists' instantiations are in listctrl.cpp).

#include "uilib/tripfiles/listctrl.h"

#include "uilib/controls/listheader.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tripfiles/updatelistevent.h"

#include <wx/settings.h>

#include <algorithm>

template <class List>
VListCtrlTemplate<List>::VListCtrlTemplate(wxWindow* parent, wxWindowID id, VMenuActions* actions,
                                           std::shared_ptr<VIBDatabase> database, long style)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL | style),
      actions(actions), parent(parent), database(std::move(database))
{
    // The action set may be null: the menu then stays empty and no command is bound.
    if (actions)
        actions->BuildMenu(menu);
    KeepHeaderOverRows(*this);
    // OnRightDown, OnKeyDown, OnColumnClick and OnKillFocus are virtual, so these bindings reach
    // the override of a derived list without a second Bind.
    Bind(wxEVT_RIGHT_DOWN, &VListCtrlTemplate::OnRightDown, this);
    Bind(wxEVT_KEY_DOWN, &VListCtrlTemplate::OnKeyDown, this);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &VListCtrlTemplate::OnSelectionChange, this);
    Bind(wxEVT_LIST_ITEM_SELECTED, &VListCtrlTemplate::OnSelectionChange, this);
    Bind(wxEVT_LIST_ITEM_DESELECTED, &VListCtrlTemplate::OnSelectionChange, this);
    Bind(wxEVT_LIST_COL_CLICK, &VListCtrlTemplate::OnColumnClick, this);
    Bind(wxEVT_KILL_FOCUS, &VListCtrlTemplate::OnKillFocus, this);
    if (actions)
        for (std::size_t i = 0; i < actions->Count(); ++i)
            Bind(wxEVT_MENU, &VListCtrlTemplate::OnMenuCommand, this, actions->GetCommandId(i));
}

template <class List>
void VListCtrlTemplate<List>::InsertColumns()
{
    // A header shows its title whole: a column is at least as wide as its title and the few
    // pixels the toolkit's header button pads it by, whatever the font.
    constexpr int headerPadding = 8;
    const auto& columns = Columns();
    // The index becomes the column number that later comes back in OnGetItemText and in column
    // clicks. A column of width 42 whose title measures 60 pixels gets 68.
    for (std::size_t i = 0; i < columns.size(); ++i)
        InsertColumn(static_cast<long>(i), columns[i].title,
                     columns[i].alignRight ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT,
                     std::max(columns[i].width, GetTextExtent(columns[i].title).GetWidth() + headerPadding));
}

template <class List>
int VListCtrlTemplate<List>::CollectSelection()
{
    // Rebuilt from scratch, so one path serves single clicks, ranges and deselection.
    selectedRows.Clear();
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        if (static_cast<std::uint64_t>(row) < shownRows.Count())
            selectedRows.Add(shownRows.At(static_cast<std::uint64_t>(row)));
    // The result is -1 whatever is selected; callers read selectedRows instead.
    return -1;
}

template <class List>
void VListCtrlTemplate<List>::ShowRows()
{
    // The count has to be set before the repaint, or the control would ask for rows by the old
    // count. The selected rows are not collected again here.
    SetItemCount(static_cast<long>(shownRows.Count()));
    Refresh(true);
}

template <class List>
void VListCtrlTemplate<List>::OnRightDown(wxMouseEvent& event)
{
    int flags = 0;
    // HitTest gives -1 for a click below the last row, which then only clears the selection.
    const long hit = HitTest(event.GetPosition(), flags);
    const long focused = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    if (hit != focused && focused != -1)
        SetItemState(focused, 0, wxLIST_STATE_FOCUSED);
    // A click on a selected row keeps the whole selection, so a command can work on several files:
    // with rows 2, 3 and 4 selected, a click on 3 keeps all three, while a click on 7 leaves 7
    // alone.
    if (hit != -1 && GetItemState(hit, wxLIST_STATE_SELECTED) != 0)
        SetItemState(hit, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    else
    {
        for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
             row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            SetItemState(row, 0, wxLIST_STATE_SELECTED);
        if (hit != -1)
            SetItemState(hit, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    // The ancestors may read the selected rows while handling the event, so these are collected
    // before it is forwarded.
    CollectSelection();
    SetFocus();
    ForwardToAncestors(*this, event);
}

template <class List>
void VListCtrlTemplate<List>::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Key-down events carry letters as capitals whatever the Shift state, so comparing with 'A' is
    // enough.
    if (event.ControlDown() && key == 'A')
    {
        for (long row = 0; row < GetItemCount(); ++row)
            SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        CollectSelection();
        return;
    }
    // These keys go to the ancestors alone, while the Alt combinations below are forwarded and
    // then skipped as well, for the control's own handling.
    if (key == WXK_DELETE || (event.ControlDown() && key == 'R'))
    {
        ForwardToAncestors(*this, event);
        return;
    }
    if (event.AltDown() && (key == 'A' || key == 'D' || key == 'S'))
        ForwardToAncestors(*this, event);
    event.Skip();
}

template <class List>
void VListCtrlTemplate<List>::OnSelectionChange(wxListEvent& event)
{
    CollectSelection();
    event.Skip();
}

template <class List>
void VListCtrlTemplate<List>::OnColumnClick(wxListEvent& event)
{
    const auto& columns = Columns();
    const int column = event.GetColumn();
    // The column can be -1 for a click outside the columns, so the range is tested before the
    // table is indexed. The key, not the column number, goes to Sort: column 20 of the main-way
    // trail list sorts by 22.
    if (column >= 0 && static_cast<std::size_t>(column) < columns.size() && columns[column].sortKey >= 0)
        shownRows.Sort(columns[column].sortKey, false);
    Refresh(true);
}

template <class List>
void VListCtrlTemplate<List>::OnKillFocus(wxFocusEvent&)
{
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        SetItemBackgroundColour(row, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
}

template <class List>
void VListCtrlTemplate<List>::OnMenuCommand(wxCommandEvent& event)
{
    // The files are gathered from the control's state in row order. A row type without a file adds
    // an empty name, so the list still has one entry for each valid selected row.
    std::vector<VFileName> files;
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        if (static_cast<std::uint64_t>(row) < shownRows.Count())
            files.push_back(FileOf(shownRows.At(static_cast<std::uint64_t>(row))));
    VMenuAction* action = actions ? actions->Execute(event.GetId(), database, files) : nullptr;
    // Without an action set, or when Execute returns no action, neither a message nor a refresh
    // follows.
    if (action == nullptr)
        return;
    if (!action->GetMessage().empty())
        ShowMessageBox(action->GetMessage(), L"Ошибка", wxOK | wxCENTRE, nullptr);
    // wxQueueEvent takes ownership of the event and delivers it later from the event loop, so it
    // is created with new and not deleted here, and the lists are not rebuilt inside this handler.
    if (parent != nullptr)
        wxQueueEvent(parent, new VUpdateListEvent(files, action->GetListsToUpdate()));
}

// The text of a cell of a shown row; empty for a row beyond the shown rows.
template <class List, class Cell>
wxString ShownCellText(const List& rows, long item, Cell cell)
{
    // The item number is signed, so a negative one is turned away before the cast to unsigned.
    if (item < 0 || static_cast<std::uint64_t>(item) >= rows.Count())
        return wxString();
    return cell(*rows.At(static_cast<std::uint64_t>(item)));
}
