#pragma once

// The log pane of every program: a virtual list of the records the process log shows, one row
// per record (time, level, text), coloured by level. It keeps no copy of the log: rows are asked
// of VLog whenever the list paints them. New records come unselected; the pane scrolls to them
// while no row or the last row is selected, and stays where it is when the user selected an older
// row. Its context menu
// switches debug records on and off and archives the logs with the settings files. GUI thread
// only; other threads write to the log at any time.

#include <wx/listctrl.h>

#include <cstddef>
#include <memory>

class wxMenu;

class VLogViewer : public wxListCtrl
{
public:
    // The context menu's commands.
    enum
    {
        ID_DEBUG_MESSAGES = 0,
        ID_ARCHIVE_DAY = 1,
        ID_ARCHIVE_WEEK = 2,
        ID_ARCHIVE_ALL = 3,
    };

    // The parent sizes the message column; may be null.
    VLogViewer(wxWindow* parent, wxWindowID id);
    ~VLogViewer() override;

    // Column 0 the record's time "dd.mm.yyyy hh:mm:ss:mmm", 1 its level name, 2 its text; empty
    // for a record that has dropped out of the log since the last Update.
    wxString OnGetItemText(long item, long column) const override;
    // The attribute of the record's level; none outside 1 to 4.
    wxItemAttr* OnGetItemAttr(long item) const override;
    // Sizes the message column to the parent and takes the log's new records: nothing is redrawn
    // while the shown records are the same. Called on every update-UI pass.
    void Update() override;
    // The archive command: asks for the file and writes the archive of the last days.
    void ExportLogs(int days);

private:
    void OnContextMenu(wxListEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnItemEvent(wxListEvent& event);
    void OnDebugMessages(wxCommandEvent& event);
    void OnArchive(wxCommandEvent& event);
    void CheckDebugItem();

    wxWindow* parent;
    int messageMinWidth = 400;
    wxItemAttr errorAttr;
    wxItemAttr warnAttr;
    wxItemAttr infoAttr;
    wxItemAttr debugAttr;
    std::unique_ptr<wxMenu> menu;
    // The log's indices the rows stand for since the last Update: row i is record first + i.
    std::size_t first = 0;
    std::size_t count = 0;

    wxDECLARE_EVENT_TABLE();
};
