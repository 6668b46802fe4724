#include "uilib/trees/tree.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/progress/progressbox.h"
#include "dblib/connection/database.h"
#include "grlib/providers/queryrows.h"
#include "uilib/messages/errormessages.h"

#include <boost/format.hpp>

#include <wx/wupdlock.h>

namespace {

// The commands of the windows that hold the trees: Alt+A, Alt+D, Alt+S and Ctrl+R reach every
// ancestor window; any other key stays with the tree.
void OnTreeKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool command = (event.AltDown() && (key == 'A' || key == 'D' || key == 'S')) ||
                         (event.ControlDown() && key == 'R');
    auto* tree = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!command || !tree)
    {
        event.Skip();
        return;
    }
    for (wxWindow* window = tree->GetParent(); window; window = window->GetParent())
        window->GetEventHandler()->ProcessEvent(event);
}

void OnTreeSize(wxSizeEvent& event)
{
    auto* tree = dynamic_cast<wxTreeCtrl*>(event.GetEventObject());
    if (!tree)
    {
        event.Skip();
        return;
    }
    const wxWindowUpdateLocker frozen(tree);
    const wxTreeItemId focused = tree->GetFocusedItem();
    if (focused.IsOk())
        tree->EnsureVisible(focused);
    event.Skip();
}

// The selected item keeps its look when the focus goes elsewhere.
void OnTreeKillFocus(wxFocusEvent&)
{
}

void ConnectTreeHandlers(wxTreeCtrl& tree)
{
    tree.Bind(wxEVT_KEY_DOWN, OnTreeKeyDown, wxID_ANY);
    tree.Bind(wxEVT_SIZE, OnTreeSize, wxID_ANY);
    tree.Bind(wxEVT_KILL_FOCUS, OnTreeKillFocus, wxID_ANY);
}

void ClearTree(wxTreeCtrl& tree)
{
    const wxWindowUpdateLocker frozen(&tree);
    tree.DeleteAllItems();
}

void LogIncompleteItem(const wxTreeCtrl& tree, const wxTreeItemId& item)
{
    try
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Загрузка прервана, список неполон: " << tree.GetItemText(item).ToStdWstring();
    }
    catch (...)
    {
    }
}

} // namespace

int GetTreeItemDepth(const wxTreeCtrl& tree, const wxTreeItemId& item)
{
    int depth = 0;
    if (!item.IsOk())
        return depth;
    for (wxTreeItemId parent = tree.GetItemParent(item); parent.IsOk(); parent = tree.GetItemParent(parent))
        ++depth;
    return depth;
}

std::wstring GetTreeItemPath(const wxTreeCtrl& tree)
{
    std::wstring path;
    const wxTreeItemId selected = tree.GetSelection();
    if (!selected.IsOk())
        return path;
    // Every component after the first gets its separator, an empty text too: an empty item under
    // "P" is ";P", not "P".
    bool first = true;
    for (wxTreeItemId item = selected; item.IsOk() && tree.GetItemParent(item).IsOk(); item = tree.GetItemParent(item))
    {
        if (!first)
            path += L";";
        first = false;
        path += tree.GetItemText(item).ToStdWstring();
    }
    return path;
}

wxTreeItemId FindChildByText(const wxTreeCtrl& tree, const wxTreeItemId& parent, const std::wstring& text)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(parent, cookie); child.IsOk(); child = tree.GetNextChild(parent, cookie))
        if (tree.GetItemText(child).ToStdWstring() == text)
            return child;
    return wxTreeItemId();
}

wxTreeItemId FollowTreePath(wxTreeCtrl& tree, const std::wstring& path,
                            const std::function<void(const wxTreeItemId& item, int depth)>& reload)
{
    wxTreeItemId current = tree.GetRootItem();
    std::wstring rest = path;
    while (!rest.empty() && current.IsOk())
    {
        reload(current, GetTreeItemDepth(tree, current));
        const std::size_t separator = rest.rfind(L';');
        const std::size_t start = separator == std::wstring::npos ? 0 : separator + 1;
        current = FindChildByText(tree, current, rest.substr(start));
        rest.erase(separator == std::wstring::npos ? 0 : separator);
    }
    return current;
}

void SelectAndShow(wxTreeCtrl& tree, const wxTreeItemId& item)
{
    tree.SelectItem(item);
    tree.EnsureVisible(item);
    if (GetTreeItemDepth(tree, item) > 1)
        tree.EnsureVisible(tree.GetItemParent(item));
}

std::int32_t CellInt32(const VIBDataHandlerParameter& rows, std::size_t row, std::size_t column)
{
    return static_cast<std::int32_t>(CellInt64(rows, row, column));
}

void ShowLoadPercent(VProgressBox* progress, const std::wstring& format, std::size_t row, std::size_t count)
{
    const int percent = static_cast<int>(row * 100 / count);
    if (!progress || percent % 10 != 0)
        return;
    progress->SetMessage(0, (boost::wformat(format) % percent).str());
    progress->SetPosition(0, percent);
    if (VProgressInterface* window = progress->GetInterface())
        window->Update();
}

void RunTreeLoad(wxTreeCtrl& tree, const wxTreeItemId& item, VIBDatabase& database, VTreeLoadEnd end,
                 const std::function<void(VIBTransaction&)>& load)
{
    const wxWindowUpdateLocker frozen(&tree);
    VIBTransaction transaction;
    bool started = false;
    try
    {
        database.StartTransaction(transaction);
        started = true;
        load(transaction);
        if (end == VTreeLoadEnd::CommitOnSuccess)
        {
            database.Commit(transaction);
            started = false;
        }
    }
    catch (const VException& error)
    {
        LogIncompleteItem(tree, item);
        ShowVExceptionMessage(error, &tree);
    }
    catch (const std::exception& error)
    {
        LogIncompleteItem(tree, item);
        ShowStdExceptionMessage(error, &tree);
    }
    if (!started)
        return;
    try
    {
        if (end == VTreeLoadEnd::CommitOrRollback)
            database.CommitOrRollback(transaction);
        else
            database.Rollback(transaction);
    }
    catch (const VException& error)
    {
        ShowVExceptionMessage(error, &tree);
    }
    catch (const std::exception& error)
    {
        ShowStdExceptionMessage(error, &tree);
    }
}

VTree::VTree(wxWindow* parent, wxWindowID id, const std::wstring& rootText, long style)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize, style)
{
    if (!rootText.empty())
        root = AddRoot(rootText);
    ConnectTreeHandlers(*this);
}

VTree::~VTree()
{
    ClearTree(*this);
}

VDualTree::VDualTree(wxWindow* parent, wxWindowID id, const std::wstring& rootText, const std::wstring& firstText,
                     const std::wstring& secondText, long style)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize, style)
{
    root = AddRoot(rootText);
    first = AppendItem(root, firstText);
    second = AppendItem(root, secondText);
    ConnectTreeHandlers(*this);
}

VDualTree::~VDualTree()
{
    ClearTree(*this);
}
