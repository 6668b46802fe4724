/*
 * Shows the process log as a virtual list: the control holds only a row count and asks for each
 * text and attribute while it paints. Update compares the log's range of record indices with the
 * one last shown and, when they differ, stores the new range in first and count; the paint
 * callbacks add first to a row to find its record. Records may drop out between an Update and a
 * paint, so both callbacks handle a missing one. The context menu is built once, and its commands
 * change the log's level or start an archive.
 */
#include "uilib/log/logviewer.h"

#include "baselib/core/sourcelocation.h"
#include "baselib/log/log.h"
#include "baselib/theme/windowtheme.h"
#include "t6flib/files/programfolders.h"
#include "uilib/controls/listheader.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/log/logarchive.h"

#include <wx/filedlg.h>
#include <wx/busyinfo.h>
#include <wx/dcscreen.h>
#include <wx/menu.h>

#include <stdexcept>

wxBEGIN_EVENT_TABLE(VLogViewer, wxListCtrl)
    EVT_LIST_ITEM_RIGHT_CLICK(wxID_ANY, VLogViewer::OnContextMenu)
    EVT_LIST_COL_RIGHT_CLICK(wxID_ANY, VLogViewer::OnContextMenu)
    EVT_UPDATE_UI(wxID_ANY, VLogViewer::OnUpdateUI)
    EVT_LIST_ITEM_SELECTED(wxID_ANY, VLogViewer::OnItemEvent)
    EVT_LIST_ITEM_ACTIVATED(wxID_ANY, VLogViewer::OnItemEvent)
wxEND_EVENT_TABLE()

VLogViewer::VLogViewer(wxWindow* parent, wxWindowID id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL), parent(parent),
      menu(std::make_unique<wxMenu>())
{
    KeepHeaderOverRows(*this);
    // The colours are taken once, here; the attributes keep them for the life of the pane.
    const VThemeColours colours(this);
    errorAttr.SetTextColour(colours.ErrorText);
    warnAttr.SetTextColour(colours.WarningText);
    infoAttr.SetTextColour(colours.Text);
    debugAttr.SetTextColour(colours.DebugText);

    // Widths are counted in digits of the list's own font: 25 of them hold the 23 characters of a
    // time such as "01.01.2027 12:00:00:000".
    wxScreenDC dc;
    dc.SetFont(GetFont());
    const int digit = dc.GetTextExtent(wxT("0")).GetWidth();
    InsertColumn(0, wxString::FromUTF8("Время"), wxLIST_FORMAT_LEFT, 25 * digit);
    InsertColumn(1, wxString::FromUTF8("Уровень"), wxLIST_FORMAT_LEFT, 12 * digit);
    InsertColumn(2, wxString::FromUTF8("Сообщение"), wxLIST_FORMAT_LEFT, messageMinWidth);

    menu->AppendCheckItem(ID_DEBUG_MESSAGES, wxString::FromUTF8("Выводить в журнал отладочные сообщения"));
    menu->AppendSeparator();
    menu->Append(ID_ARCHIVE_DAY, wxString::FromUTF8("Архивировать журналы (за сутки)"));
    menu->Append(ID_ARCHIVE_WEEK, wxString::FromUTF8("Архивировать журналы (за неделю)"));
    menu->Append(ID_ARCHIVE_ALL, wxString::FromUTF8("Архивировать журналы (все)"));
    Bind(wxEVT_MENU, &VLogViewer::OnDebugMessages, this, ID_DEBUG_MESSAGES);
    // One binding covers the whole range of archive identifiers, so these must stay consecutive,
    // with ID_ARCHIVE_DAY lowest and ID_ARCHIVE_ALL highest.
    Bind(wxEVT_MENU, &VLogViewer::OnArchive, this, ID_ARCHIVE_DAY, ID_ARCHIVE_ALL);
}

VLogViewer::~VLogViewer() = default;

wxString VLogViewer::OnGetItemText(long item, long column) const
{
    try
    {
        // Rows count from first: with first at 200, row 5 is record 205. The record is held by
        // value while its column is formatted.
        const VLogRecord record = VLog::Instance().GetRecord(first + std::size_t(item));
        switch (column)
        {
        case 0:
            return wxString(record.GetTime().ToWStringRu(3));
        case 1:
            return wxString(GetLevelName(record.GetLevel()));
        case 2:
            // The log file keeps where a failure was raised; the pane is read by the user.
            return wxString(WithoutSourceLocations(record.GetText()));
        default:
            return wxString();
        }
    }
    catch (const std::out_of_range&)
    {
        // Dropped out of memory since the last Update: the next one lists the rows anew.
        return wxString();
    }
}

wxItemAttr* VLogViewer::OnGetItemAttr(long item) const
{
    int level = 0;
    try
    {
        level = VLog::Instance().GetRecord(first + std::size_t(item)).GetLevel();
    }
    catch (const std::out_of_range&)
    {
        return nullptr;
    }
    // The list wants a non-const pointer from a const method and reads it after the return, so it
    // must point to a member, not to a local.
    VLogViewer& self = const_cast<VLogViewer&>(*this);
    switch (level)
    {
    case LOG_LEVEL_ERROR:
        return &self.errorAttr;
    case LOG_LEVEL_WARN:
        return &self.warnAttr;
    case LOG_LEVEL_INFO:
        return &self.infoAttr;
    case LOG_LEVEL_DEBUG:
        return &self.debugAttr;
    default:
        return nullptr;
    }
}

void VLogViewer::Update()
{
    // Done before the early return below, so that a resized parent is followed even when the log
    // has not changed.
    if (parent != nullptr)
    {
        const int width = parent->GetSize().GetWidth();
        const int messageWidth = width > messageMinWidth ? width - messageMinWidth : messageMinWidth;
        if (GetColumnWidth(2) != messageWidth)
            SetColumnWidth(2, messageWidth);
    }
    const VLog& log = VLog::Instance();
    const std::size_t newCount = log.GetRecordCount();
    // The two indices come from separate calls, and other threads may write in between. With a
    // count of 100 and a first index then read as 103, the limit gives 100 and no rows; without it
    // the unsigned difference would wrap.
    const std::size_t newFirst = std::min(log.GetFirstRecordIndex(), newCount);
    if (newCount == count && newFirst == first)
        return;

    const bool shifted = newFirst != first;
    Freeze();
    // The old row count, read before SetItemCount, tells whether the selected row was the last one
    // the user saw.
    const long rows = GetItemCount();
    // New rows are never selected (a selected new row each time would leave a block of selected
    // rows); the pane follows them unless the user selected an older row.
    const bool follow = rows == 0 || GetSelectedItemCount() == 0 || GetItemState(rows - 1, wxLIST_STATE_SELECTED) != 0;
    // A selected older row keeps standing for the same record while old ones drop out.
    long selected = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // With first going from 100 to 103, selected row 5 (record 105) becomes row 2. With first
    // going to 110 the result is -5: the record is gone and the selection with it. Without a shift
    // the row numbers still fit.
    if (!follow && selected >= 0 && shifted)
    {
        SetItemState(selected, 0, wxLIST_STATE_SELECTED);
        const long moved = long(first + std::size_t(selected)) - long(newFirst);
        selected = moved >= 0 && moved < long(newCount - newFirst) ? moved : -1;
    }
    // Set before the list is resized or repainted, since the callbacks look records up through
    // first.
    first = newFirst;
    count = newCount;
    // count is the index after the last record, not the number of rows: first 100 and count 350
    // make 250 rows.
    const long newRows = long(count - first);
    SetItemCount(newRows);
    if (newRows > 0)
    {
        if (follow)
            EnsureVisible(newRows - 1);
        else if (selected >= 0 && shifted)
            SetItemState(selected, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // Every row is repainted because a shift changes what each stands for, even when the
        // number of rows stays the same.
        RefreshItems(0, newRows - 1);
    }
    else
        Refresh();
    Thaw();
}

void VLogViewer::ExportLogs(int days)
{
    const std::optional<VChosenFile> chosen =
        ChooseFile({L"Сохранить как...", VProgramFolders::Instance().GetRootFolder().GetPath(), DefaultLogArchiveName(),
                    L"Файлы zip(*.zip)|*.zip", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this});
    if (!chosen)
        return;
    // The notice stands until the function returns, so it covers the writing. The result of
    // ArchiveLogs is not needed here, as that function reports its own failure.
    const wxBusyInfo busy(wxString::FromUTF8("Архивирование журналов"));
    ArchiveLogs(this, chosen->path, days);
}

void VLogViewer::CheckDebugItem()
{
    // Read from the log each time the menu opens, so the tick also follows a level set elsewhere.
    menu->Check(ID_DEBUG_MESSAGES, VLog::Instance().GetLevel() == LOG_LEVEL_DEBUG);
}

void VLogViewer::OnContextMenu(wxListEvent& event)
{
    CheckDebugItem();
    PopupMenu(menu.get(), event.GetPoint());
    event.Skip();
}

void VLogViewer::OnUpdateUI(wxUpdateUIEvent&)
{
    Update();
}

void VLogViewer::OnItemEvent(wxListEvent&)
{
    // Consumed here: the parent does not hear of the log pane's rows.
}

void VLogViewer::OnDebugMessages(wxCommandEvent&)
{
    VLog& log = VLog::Instance();
    // Switching off leads to the info level, whatever was set before debug: from error, two clicks
    // end at info.
    log.SetLevel(log.GetLevel() == LOG_LEVEL_DEBUG ? LOG_LEVEL_INFO : LOG_LEVEL_DEBUG);
    Update();
}

void VLogViewer::OnArchive(wxCommandEvent& event)
{
    switch (event.GetId())
    {
    case ID_ARCHIVE_DAY:
        ExportLogs(1);
        break;
    case ID_ARCHIVE_WEEK:
        ExportLogs(7);
        break;
    default:
        ExportLogs(365);
        break;
    }
}
