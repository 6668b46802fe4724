// The main frame's commands over the repairs page and the route tree: the route menu and keys,
// the right button over either page and the marking of a repair's trips.

#include "report/mainframe.h"

#include "report/repairlistctrl.h"
#include "report/routemenu.h"
#include "report/routenamedialog.h"
#include "report/routesectiondialog.h"
#include "t6flib/files/filename.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/messagebox.h"
#include "uilib/trees/routetree.h"
#include "uilib/trees/tree.h"
#include "uilib/tripfiles/listctrl.h"

#include <wx/aui/auibook.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>

#include <algorithm>

namespace
{

// The text before the bar names the file type and the part after it is the pattern; import and
// export both offer this one filter.
const wchar_t ROUTE_FILE_TYPES[] = L"Файлы xml|*.xml";

// Only Yes gives true, so an answer of No leaves the caller's data as it was.
bool AskDeletion(const std::wstring& question, wxWindow* parent)
{
    return ShowMessageBox(question, L"Удаление", wxYES_NO | wxICON_QUESTION, parent) == wxYES;
}

} // namespace

// The delete commands show the scale: a route sits at depth 1 and one of its way sections at depth
// 2.
int ReportMainFrame::RouteDepth() const
{
    return GetTreeItemDepth(*routeTree, routeTree->GetSelection());
}

// A function set in setup takes the place of the modal dialog. It must return a modal result as
// ShowModal does, because the callers go on only for wxID_OK.
int ReportMainFrame::ShowRouteNameDialog(VRouteNameDialog& dialog)
{
    return setup.showRouteName ? setup.showRouteName(dialog) : dialog.ShowModal();
}

int ReportMainFrame::ShowRouteSectionDialog(VRouteSectionDialog& dialog)
{
    return setup.showRouteSection ? setup.showRouteSection(dialog) : dialog.ShowModal();
}

void ReportMainFrame::OnImportRoute(wxCommandEvent&)
{
    VFileChoice choice;
    choice.message = L"Импортировать файл";
    choice.fileTypes = ROUTE_FILE_TYPES;
    choice.style = wxFD_OPEN;
    choice.parent = this;
    // An empty result means no file was chosen, and the tree is then left alone.
    if (const std::optional<VChosenFile> chosen = ChooseFile(choice))
        routeTree->ImportRoute(chosen->path);
}

void ReportMainFrame::OnExportRoute(wxCommandEvent&)
{
    // The item is taken before the file dialog opens, so the export goes to the item that gave the
    // proposed file name.
    const wxTreeItemId item = routeTree->GetSelection();
    const int depth = RouteDepth();
    // Only a route or a section can be exported; at any other depth the command ends before a
    // dialog appears.
    if (depth != 1 && depth != 2)
        return;
    VFileChoice choice;
    choice.message = L"Экспортировать файл";
    choice.fileName = routeTree->GetItemText(item).ToStdWstring() + L".xml";
    choice.fileTypes = ROUTE_FILE_TYPES;
    choice.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    choice.parent = this;
    if (const std::optional<VChosenFile> chosen = ChooseFile(choice))
    {
        // ExportRoute takes the folder and the file name as separate arguments, so the chosen path
        // is split here.
        const VFileName file(chosen->path);
        routeTree->ExportRoute(file.GetFolder(), item, file.GetName());
    }
}

void ReportMainFrame::OnCreateRoute(wxCommandEvent&)
{
    // Creating passes true with an empty name, while renaming passes false with the item's present
    // text.
    VRouteNameDialog dialog(this, true, std::wstring());
    if (ShowRouteNameDialog(dialog) == wxID_OK)
        routeTree->CreateRoute(dialog.GetRouteName());
}

void ReportMainFrame::OnRenameRoute(wxCommandEvent&)
{
    if (RouteDepth() != 1)
        return;
    // The item is held across the dialog, so the new name goes to the route whose old name was
    // offered.
    const wxTreeItemId item = routeTree->GetSelection();
    VRouteNameDialog dialog(this, false, routeTree->GetItemText(item).ToStdWstring());
    if (ShowRouteNameDialog(dialog) == wxID_OK)
        routeTree->RenameRoute(item, dialog.GetRouteName());
}

void ReportMainFrame::OnDeleteRoute(wxCommandEvent&)
{
    // The depth is tested first, so the question is not asked when something other than a route is
    // selected.
    if (RouteDepth() != 1 || !AskDeletion(L"Удалить маршрут?", this))
        return;
    routeTree->DeleteRoute(routeTree->GetSelection());
    UpdateSelectionParameters();
    RefreshTrailLists(-1);
}

void ReportMainFrame::OnAddRouteSection(wxCommandEvent&)
{
    // The index is signed so that a negative value can mean no route. It must be tested before the
    // cast below, which would turn -1 into the largest 64-bit number.
    const std::int64_t route = routeTree->GetSelectedRouteIndex();
    if (route < 0)
        return;
    VRouteSectionDialog dialog(this, *database, true);
    if (ShowRouteSectionDialog(dialog) == wxID_OK)
        routeTree->AddSection(static_cast<std::uint64_t>(route), dialog.GetSection());
}

void ReportMainFrame::OnEditRouteSection(wxCommandEvent&)
{
    const VWaySectionEntry* section = routeTree->GetSelectedSection();
    if (section == nullptr)
        return;
    // The item is remembered before the dialog runs, so the edited section replaces the one the
    // dialog was filled from.
    const wxTreeItemId item = routeTree->GetSelection();
    VRouteSectionDialog dialog(this, *database, false);
    dialog.SetSection(*section);
    if (ShowRouteSectionDialog(dialog) != wxID_OK)
        return;
    routeTree->ReplaceSection(item, dialog.GetSection());
    // The parameters and the trip lists are brought up to date only after the tree holds the new
    // section; a cancelled dialog returns above without touching them.
    UpdateSelectionParameters();
    RefreshTrailLists(-1);
}

void ReportMainFrame::OnDeleteRouteSection(wxCommandEvent&)
{
    if (RouteDepth() != 2 || !AskDeletion(L"Удалить участок пути?", this))
        return;
    routeTree->DeleteSelectedSection();
    UpdateSelectionParameters();
    RefreshTrailLists(-1);
}

void ReportMainFrame::OnRouteKey(wxKeyEvent& event)
{
    // Only the route tree's own keys: the lists pass Delete on for their own use.
    if (event.GetEventObject() != routeTree)
    {
        event.Skip();
        return;
    }
    // The result has three cases: no value passes the key on, zero swallows it, and another number
    // is the identifier of a menu command.
    const std::optional<int> command = RouteKeyCommand(event.GetKeyCode(), RouteDepth());
    if (!command)
    {
        event.Skip();
        return;
    }
    // Returning without Skip marks the key as handled, so nothing further happens with it.
    if (*command == 0)
        return;
    // The key is replayed as a menu event, so the key and the menu item run the same handler with
    // the same depth checks.
    wxCommandEvent menu(wxEVT_MENU, *command);
    menu.SetEventObject(this);
    GetEventHandler()->ProcessEvent(menu);
}

bool ReportMainFrame::OnSelectionRightDown(wxMouseEvent& event)
{
    if (event.GetEventObject() == repairList && notebook->GetSelection() == REPAIRS_PAGE)
    {
        int flags = 0;
        const long hit = repairList->HitTest(event.GetPosition(), flags);
        // Each search starts from the row just handled, so clearing that row does not upset the
        // walk. With row 4 selected and a click on row 7, row 4 is cleared here and row 7 is
        // selected below; a click below the rows gives -1 and clears the whole selection.
        for (long row = repairList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
             row = repairList->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            if (row != hit)
                repairList->SetItemState(row, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        if (hit != -1)
        {
            repairList->SetFocus();
            repairList->SetItemState(hit, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        }
        // The list's statement is rebuilt first, so it already matches the new selection when the
        // frame updates its parameters and trip lists.
        repairList->UpdateSelectionSql();
        UpdateSelectionParameters();
        RefreshTrailLists(-1);
        MarkRepairTrails();
        return true;
    }
    if (event.GetEventObject() == routeTree && notebook->GetSelection() == ROUTES_PAGE)
    {
        int flags = 0;
        const wxTreeItemId hit = routeTree->HitTest(event.GetPosition(), flags);
        // A click beside the items keeps the present selection, and the menu then applies to that.
        if (hit.IsOk())
            routeTree->SelectItem(hit);
        // The depth is read after SelectItem, so the items are enabled for the node under the
        // pointer and not for the one selected before.
        const int depth = RouteDepth();
        for (const wxMenuItem* item : routeMenu.GetMenuItems())
            if (!item->IsSeparator())
                routeMenu.Enable(item->GetId(), RouteMenuItemEnabled(item->GetId(), depth));
        // The event's position is relative to the tree, while the frame's PopupMenu expects frame
        // coordinates, hence the way through screen coordinates.
        PopupMenu(&routeMenu, ScreenToClient(routeTree->ClientToScreen(event.GetPosition())));
        return true;
    }
    return false;
}

void ReportMainFrame::OnRepairSelected(wxListEvent&)
{
    UpdateSelectionParameters();
    RefreshTrailLists(-1);
    // Marking comes last because it sets states by row number and so needs the rows as the refresh
    // leaves them.
    MarkRepairTrails();
}

void ReportMainFrame::MarkRepairTrails()
{
    trailList->CollectSelection();
    const bool onPage = notebook->GetSelection() == REPAIRS_PAGE;
    // With no repair selected this is a new object whose estimated flag is false, so no null test
    // is needed and no row gets marked.
    const std::shared_ptr<VRepairDescription> repair = repairList->GetSelectedRepair();
    const VListTrails& rows = trailList->GetShownRows();
    // The control and the row list are counted separately, and the smaller count bounds the loop:
    // 12 items over 10 rows visit rows 0 to 9.
    const long count = std::min<long>(trailList->GetItemCount(), static_cast<long>(rows.Count()));
    for (long row = 0; row < count; ++row)
    {
        const bool marked = onPage && IsRepairTrail(*repair, rows.At(static_cast<std::uint64_t>(row))->file);
        // The mask names both states, so an unmarked row loses selection and focus. Away from the
        // repairs page this clears every visited row.
        trailList->SetItemState(row, marked ? wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED : 0,
                                wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    trailList->CollectSelection();
}
