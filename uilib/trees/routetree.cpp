/*
 * Keeps a list of routes, shows it as a tree of routes with their sections, and writes each change
 * to the route's file. The items hold positions in the list, not the routes themselves, so the
 * tree and the list must be kept in step: Update rebuilds all items, while rename, delete and
 * section replacement adjust the existing ones. Edits are made on a copy, which goes to disk first
 * and into the list only when the write succeeded. SelectRouteItem turns an item into the
 * statements, text and selection that callers read.
 */
#include "uilib/trees/routetree.h"

#include "baselib/log/log.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "t6flib/files/filename.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <boost/lexical_cast.hpp>

#include <wx/wupdlock.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <system_error>

namespace {

const std::wstring NAME_TAKEN = L"Маршрут с таким именем уже есть.";

// Removes the file; a file that is not there is removed already.
bool RemoveFile(const std::wstring& path)
{
    std::error_code error;
    // For a missing file remove returns false but leaves the error clear, which is why the error
    // is tested and not the returned value.
    std::filesystem::remove(ToFsPath(path), error);
    return !error;
}

} // namespace

wxBEGIN_EVENT_TABLE(VRouteTree, VTree)
    EVT_TREE_SEL_CHANGED(wxID_ANY, VRouteTree::OnSelChanged)
    EVT_RIGHT_DOWN(VRouteTree::OnRightDown)
    EVT_KEY_DOWN(VRouteTree::OnKeyDown)
wxEND_EVENT_TABLE()

std::wstring RouteSectionLabel(const VWaySectionEntry& entry)
{
    // Metres are printed without decimals, so 99.6 reads as 100. The label is also what SelectPath
    // compares when it looks for a section.
    wchar_t range[128];
    std::swprintf(range, std::size(range), L" - %d км %0.0f м : %d км %0.0f м", entry.section.start.km,
                  static_cast<double>(entry.section.start.m), entry.section.end.km,
                  static_cast<double>(entry.section.end.m));
    return entry.dirCode + L" - " + entry.wayCode + range;
}

VRouteTree::VRouteTree(wxWindow* parent, wxWindowID id, const std::wstring& routesFolder)
    : VTree(parent, id, L"Все", wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT),
      routesFolder(routesFolder)
{
    // An invalid item stands for all routes, so the statements are filled before the user has
    // selected anything.
    SelectRouteItem(wxTreeItemId());
}

VRouteTree::~VRouteTree()
{
    const wxWindowUpdateLocker frozen(this);
    DeleteAllItems();
}

void VRouteTree::SetRoutes(const std::vector<VWaySelection>& value)
{
    // Replaces the list in memory and rebuilds the items; no route file is written here.
    routes = VXMLRouteList();
    for (const VWaySelection& route : value)
        routes.AddRoute(route);
    Update();
}

void VRouteTree::Update()
{
    // Selecting and deleting items can raise events. A call that arrives during a rebuild returns
    // at once instead of deleting the items that the outer call is adding.
    if (rebuilding)
        return;
    rebuilding = true;
    {
        const wxWindowUpdateLocker frozen(this);
        // The path has to be taken before the items are deleted, since it is read from the current
        // selection; SelectPath looks it up among the new items.
        const std::wstring path = GetTreeItemPath(*this);
        Unselect();
        DeleteChildren(root);
        for (std::uint64_t i = 0; i < routes.GetCount(); ++i)
        {
            const VWaySelection& route = routes.At(i);
            // The stored number is the index in the list, and the one below is the index of the
            // section within its route. RouteIndexOf and the editing methods rely on both.
            const wxTreeItemId item =
                AppendItem(root, route.GetName(), -1, -1, new VRouteItemData(static_cast<std::int32_t>(i)));
            for (std::uint64_t j = 0; j < route.Count(); ++j)
                AppendItem(item, RouteSectionLabel(route.At(j)), -1, -1,
                           new VRouteSectionItemData(static_cast<std::int32_t>(j)));
        }
        SelectPath(path);
    }
    rebuilding = false;
}

void VRouteTree::LoadRouteFile(const std::wstring& path)
{
    const wxWindowUpdateLocker frozen(this);
    routes.Load(path);
    Update();
}

void VRouteTree::LoadRoutesFolder()
{
    // The first start finds no folder: made here, the first route created can be written.
    CreateFolderPath(routesFolder);
    struct VFound
    {
        std::wstring path;
        VWaySelection route;
    };
    // All files are read before a route is added, because which of two files wins is decided only
    // when both are known. A file that cannot be read is logged, and the others still load.
    std::vector<VFound> found;
    for (const VFileName& file : ListFiles(routesFolder, L"*.xml"))
    {
        try
        {
            found.push_back({file.GetPath(), ReadRouteFile(file.GetPath())});
        }
        catch (const std::exception& error)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Не удалось загрузить маршрут " << file.GetPath() << L": "
                                        << Utf8ToWString(error.what());
        }
    }
    // A route is written to the file of its name: of two files holding routes that share that
    // file, the one that is it loads and the other stays as it is, unloaded, so that closing
    // writes neither over the other.
    std::stable_partition(found.begin(), found.end(), [](const VFound& entry) {
        return VFileName(entry.path).GetName() == RouteFileName(entry.route.GetName());
    });
    const wxWindowUpdateLocker frozen(this);
    for (const VFound& entry : found)
    {
        // An index of 0 or more means that a route already in the list uses the same file.
        if (routes.FindRouteFile(entry.route.GetName()) >= 0)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Маршрут \"" << entry.route.GetName() << L"\" файла " << entry.path
                                        << L" не загружен: маршрут с таким именем уже загружен";
            continue;
        }
        routes.AddRoute(entry.route);
    }
    Update();
}

void VRouteTree::SelectPath(const std::wstring& path)
{
    wxTreeItemId chosen;
    if (!path.empty())
    {
        // The path names the deepest item first, with the route after the last separator. For
        // "section;route" the first pass looks for "route" under the root, cuts it off with its
        // separator, and the second pass looks for "section" under that route.
        wxTreeItemId current = root;
        std::wstring rest = path;
        bool found = true;
        bool failedAtRoot = false;
        for (bool last = false; !last;)
        {
            const std::size_t separator = rest.rfind(L';');
            last = separator == std::wstring::npos;
            const wxTreeItemId child = FindChildByText(*this, current, rest.substr(last ? 0 : separator + 1));
            if (!child.IsOk())
            {
                found = false;
                failedAtRoot = current == root;
                break;
            }
            current = child;
            rest.erase(last ? 0 : separator);
        }
        // A path that breaks off still selects something near. An unknown route gives the first
        // route; an unknown section gives the first section of its route, or the route itself when
        // it has none. With no routes at all the first child is invalid and the selection is
        // cleared below.
        wxTreeItemIdValue cookie;
        if (found)
            chosen = current;
        else if (failedAtRoot)
            chosen = GetFirstChild(root, cookie);
        else if (ItemHasChildren(current))
            chosen = GetFirstChild(current, cookie);
        else
            chosen = current;
    }
    if (chosen.IsOk())
        SelectAndShow(*this, chosen);
    else
    {
        // The members are reset directly, so they are right whether or not clearing the selection
        // raises an event.
        Unselect();
        SelectRouteItem(wxTreeItemId());
    }
}

void VRouteTree::SelectRouteItem(const wxTreeItemId& item)
{
    // The result starts as all routes and is narrowed only if the item leads to an entry that
    // exists, so an outdated position falls back to the whole database.
    VTreeSelection chosen = SelectAllRoutes();
    const int depth = GetTreeItemDepth(*this, item);
    const std::int64_t route = RouteIndexOf(item);
    if (route >= 0)
    {
        const VWaySelection& entries = routes.At(static_cast<std::uint64_t>(route));
        if (depth == 1)
            chosen = SelectRoute(entries);
        else if (const auto* section = dynamic_cast<const VRouteSectionItemData*>(GetItemData(item)))
            if (static_cast<std::uint64_t>(section->GetPosition()) < entries.Count())
                chosen = SelectRouteSection(entries, static_cast<std::uint64_t>(section->GetPosition()));
    }
    waysQuery = chosen.statements.ways;
    tripFilesQuery = chosen.statements.tripFiles;
    selectionText = chosen.text;
    selection = chosen.selection;
}

// Answers for a route and for each of its sections, so callers that need one kind have to check
// the depth too. It gives -1 for other items and for positions outside the current list.
std::int64_t VRouteTree::RouteIndexOf(const wxTreeItemId& item) const
{
    const int depth = GetTreeItemDepth(*this, item);
    if (depth != 1 && depth != 2)
        return -1;
    const wxTreeItemId routeItem = depth == 2 ? GetItemParent(item) : item;
    const auto* data = dynamic_cast<const VRouteItemData*>(GetItemData(routeItem));
    if (!data || data->GetPosition() < 0 || static_cast<std::uint64_t>(data->GetPosition()) >= routes.GetCount())
        return -1;
    return data->GetPosition();
}

const VWaySelection* VRouteTree::GetSelectedRoute() const
{
    const std::int64_t route = GetSelectedRouteIndex();
    // The pointer leads into the list and must not be held across a change of the routes.
    return route >= 0 ? &routes.At(static_cast<std::uint64_t>(route)) : nullptr;
}

std::int64_t VRouteTree::GetSelectedRouteIndex() const
{
    return RouteIndexOf(GetSelection());
}

const VWaySectionEntry* VRouteTree::GetSelectedSection() const
{
    const wxTreeItemId item = GetSelection();
    const std::int64_t route = RouteIndexOf(item);
    // The depth is tested because a selected route also has an index but is no section.
    if (route < 0 || GetTreeItemDepth(*this, item) != 2)
        return nullptr;
    const auto* data = dynamic_cast<const VRouteSectionItemData*>(GetItemData(item));
    const VWaySelection& entries = routes.At(static_cast<std::uint64_t>(route));
    if (!data || data->GetPosition() < 0 || static_cast<std::uint64_t>(data->GetPosition()) >= entries.Count())
        return nullptr;
    return &entries.At(static_cast<std::uint64_t>(data->GetPosition()));
}

wxTreeItemId VRouteTree::FindRouteItem(const std::wstring& name) const
{
    return FindChildByText(*this, root, name);
}

std::wstring VRouteTree::RoutePath(const std::wstring& name) const
{
    // Rename, delete and import find a route's file through this path, so they agree on where a
    // route with a given name lies.
    return routesFolder + PathSeparator() + RouteFileName(name);
}

bool VRouteTree::AcceptName(const std::wstring& name, std::int64_t route)
{
    // Two names that differ only in the characters a file name cannot hold share one file.
    const std::int64_t sameFile = routes.FindRouteFile(name);
    // The second argument is the index of the route being renamed, or -1 for a new one. Renaming
    // route 2 to a name that shares its own file passes, while a name that shares the file of
    // route 5 is refused. With -1 a match of either kind is refused, and so is renaming a route to
    // the name it already has.
    if (routes.FindRoute(name) >= 0 || (sameFile >= 0 && sameFile != route))
    {
        ShowMessageBox(NAME_TAKEN, L"Ошибка", wxOK | wxICON_INFORMATION, this);
        return false;
    }
    return true;
}

bool VRouteTree::Write(const VWaySelection& route)
{
    // Callers change the list only after this returned true, so after a failed write the list
    // still holds the earlier state.
    if (VXMLRouteList::Save(routesFolder, route, L""))
        return true;
    ShowErrorMessage(L"Не удалось записать файл маршрута " + RoutePath(route.GetName()), this);
    return false;
}

bool VRouteTree::CreateRoute(const std::wstring& name)
{
    if (!AcceptName(name, -1))
        return false;
    VWaySelection route;
    route.SetName(name);
    // The empty route is written before it is listed, so a name whose file cannot be created does
    // not appear in the tree.
    if (!Write(route))
        return false;
    routes.AddRoute(name);
    Update();
    return true;
}

bool VRouteTree::RenameRoute(const wxTreeItemId& item, const std::wstring& name)
{
    const std::int64_t index = RouteIndexOf(item);
    if (index < 0 || GetTreeItemDepth(*this, item) != 1 || !AcceptName(name, index))
        return false;
    VWaySelection& route = routes.At(static_cast<std::uint64_t>(index));
    // Taken now, because the route behind the reference receives its new name further down.
    const std::wstring oldPath = RoutePath(route.GetName());
    // The name is inside the file too: the file is written anew under its new name, and only then
    // is the old one removed.
    VWaySelection renamed = route;
    renamed.SetName(name);
    if (!Write(renamed))
        return false;
    route = renamed;
    // The position of the route does not change, so a new label is enough and no rebuild is
    // needed.
    SetItemText(item, name);
    // If both names lead to the same file, it has just been written under the new name, and
    // removing it would lose the route. A failed removal is reported, but the rename stands and
    // the result is true.
    if (oldPath != RoutePath(name) && !RemoveFile(oldPath))
        ShowErrorMessage(L"Не удалось удалить файл маршрута " + oldPath, this);
    return true;
}

bool VRouteTree::DeleteRoute(const wxTreeItemId& item)
{
    const std::int64_t index = RouteIndexOf(item);
    if (index < 0 || GetTreeItemDepth(*this, item) != 1)
        return false;
    const std::wstring path = RoutePath(routes.At(static_cast<std::uint64_t>(index)).GetName());
    // The file goes first: if it cannot be removed, the list and the tree remain as they were.
    if (!RemoveFile(path))
    {
        ShowErrorMessage(L"Не удалось удалить файл маршрута " + path, this);
        return false;
    }
    routes.DeleteRoute(static_cast<std::uint64_t>(index));
    // Routes behind the deleted one move up by one, and the items follow: after deleting 1 of 0,
    // 1, 2, 3 the remaining items become 0, 1, 2. This is done before the item is deleted, as that
    // may move the selection and read the positions.
    std::int32_t position = 0;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(root, cookie); child.IsOk(); child = GetNextChild(root, cookie))
        if (child != item)
            if (auto* data = dynamic_cast<VRouteItemData*>(GetItemData(child)))
                data->SetPosition(position++);
    Delete(item);
    return true;
}

bool VRouteTree::AddSection(std::uint64_t route, const VWaySectionEntry& section)
{
    if (route >= routes.GetCount())
        return false;
    // The section is added to a copy, so a failed write leaves the listed route without it.
    VWaySelection changed = routes.At(route);
    changed.Add(section);
    if (!Write(changed))
        return false;
    routes.At(route) = changed;
    Update();
    // The item is asked for after the rebuild, because Update has replaced the old items and their
    // identifiers are no longer usable.
    const wxTreeItemId selected = GetSelection();
    if (selected.IsOk())
        Expand(selected);
    return true;
}

bool VRouteTree::DeleteSelectedSection()
{
    bool done = false;
    const wxTreeItemId item = GetSelection();
    const std::int64_t route = RouteIndexOf(item);
    // The cast gives null when a route rather than a section is selected. Nothing is deleted then,
    // but the tree is still rebuilt and the result is false.
    const auto* data = route >= 0 ? dynamic_cast<const VRouteSectionItemData*>(GetItemData(item)) : nullptr;
    if (data && static_cast<std::uint64_t>(data->GetPosition()) < routes.At(static_cast<std::uint64_t>(route)).Count())
    {
        VWaySelection changed = routes.At(static_cast<std::uint64_t>(route));
        changed.RemoveSection(static_cast<std::uint64_t>(data->GetPosition()));
        done = Write(changed);
        if (done)
            routes.At(static_cast<std::uint64_t>(route)) = changed;
    }
    // The label of the deleted section is usually gone after this, so the selection goes to the
    // first section left in the route, or to the route when it is empty.
    Update();
    return done;
}

bool VRouteTree::ReplaceSection(const wxTreeItemId& item, const VWaySectionEntry& section)
{
    const std::int64_t route = RouteIndexOf(item);
    const auto* data = route >= 0 && GetTreeItemDepth(*this, item) == 2
                           ? dynamic_cast<const VRouteSectionItemData*>(GetItemData(item))
                           : nullptr;
    // An item that is no section or whose position is outside its route is refused before anything
    // is copied or written.
    if (!data || static_cast<std::uint64_t>(data->GetPosition()) >= routes.At(static_cast<std::uint64_t>(route)).Count())
        return false;
    VWaySelection changed = routes.At(static_cast<std::uint64_t>(route));
    changed.ReplaceSection(static_cast<std::uint64_t>(data->GetPosition()), section);
    if (!Write(changed))
        return false;
    routes.At(static_cast<std::uint64_t>(route)) = changed;
    // The section keeps its position, so only the label changes. A new label does not change the
    // selection, so the statements and the text are refreshed by hand.
    SetItemText(item, RouteSectionLabel(section));
    SelectRouteItem(item);
    return true;
}

bool VRouteTree::ExportRoute(const std::wstring& folder, const wxTreeItemId& item, const std::wstring& fileName)
{
    // A section item works too: the whole route that holds it is exported.
    const std::int64_t route = RouteIndexOf(item);
    if (route < 0)
        return false;
    if (VXMLRouteList::Save(folder, routes.At(static_cast<std::uint64_t>(route)), fileName))
        return true;
    ShowErrorMessage(L"Не удалось записать файл маршрута " + folder + PathSeparator() + fileName, this);
    return false;
}

bool VRouteTree::ImportRoute(const std::wstring& path)
{
    std::string bytes;
    VWaySelection route;
    try
    {
        // The file is read and parsed before the routes folder is touched, so a file that cannot
        // be understood replaces nothing.
        bytes = ReadRouteFileBytes(path);
        route = ReadRouteText(bytes, path);
    }
    catch (const boost::bad_lexical_cast&)
    {
        ShowErrorMessage(L"Неправильно составлен шаблон: " + path, this);
        return false;
    }
    catch (const std::exception& error)
    {
        ShowStdExceptionMessage(error, this);
        return false;
    }
    // The copy goes into the file of the route's name, where the route is written from then on: a
    // second file would hold a second route of the name, both written to the one file at close.
    const std::wstring target = RoutePath(route.GetName());
    const std::int64_t existing = routes.FindRouteFile(route.GetName());
    std::error_code error;
    // The question is also asked when a file of that name lies in the folder but its route is not
    // in the list. The error argument keeps exists from throwing; when the check itself fails, the
    // file counts as absent.
    const bool replacing = existing >= 0 || std::filesystem::exists(ToFsPath(target), error);
    if (replacing && ShowMessageBox(L"Маршрут с таким именем уже существует. Заменить на импортируемый?",
                                    L"Импорт маршрута", wxYES_NO | wxICON_QUESTION, this) != wxYES)
        return false;
    // The bytes read are written as they are, not a newly composed text, so the copy matches the
    // imported file exactly.
    if (!WriteFileAtomically(ToNativePath(target), bytes))
    {
        ShowErrorMessage(L"Не удалось записать файл маршрута " + target, this);
        return false;
    }
    const wxWindowUpdateLocker frozen(this);
    // The old route leaves the list only now, after the user agreed and the file was written;
    // refusal or a failed write changes nothing in the list.
    if (existing >= 0)
        routes.DeleteRoute(static_cast<std::uint64_t>(existing));
    routes.AddRoute(route);
    Update();
    return true;
}

bool VRouteTree::SaveAllRoutes(const std::wstring& folder)
{
    // A failed route does not stop the others. Each failure is logged, and the result is true only
    // if none failed, which includes an empty list.
    bool all = true;
    for (std::uint64_t i = 0; i < routes.GetCount(); ++i)
        if (!VXMLRouteList::Save(folder, routes.At(i), L""))
        {
            all = false;
            VLogStream(LOG_LEVEL_ERROR) << L"Не удалось записать маршрут " << folder << PathSeparator()
                                        << RouteFileName(routes.At(i).GetName());
        }
    return all;
}

void VRouteTree::OnSelChanged(wxTreeEvent& event)
{
    SelectRouteItem(event.GetItem());
    event.Skip();
}

// Null when the tree has no parent or its parent has none; the handlers below then pass nothing
// on.
wxEvtHandler* VRouteTree::GrandparentHandler() const
{
    wxWindow* parent = GetParent();
    wxWindow* grandparent = parent ? parent->GetParent() : nullptr;
    return grandparent ? grandparent->GetEventHandler() : nullptr;
}

void VRouteTree::OnRightDown(wxMouseEvent& event)
{
    // The tree takes the focus first, so that later key presses come to it. The event then goes to
    // the grandparent's handler and is not skipped here.
    SetFocus();
    if (wxEvtHandler* handler = GrandparentHandler())
        handler->ProcessEvent(event);
}

void VRouteTree::OnKeyDown(wxKeyEvent& event)
{
    // Keys are left to the grandparent's handler as well; this method does not skip the event
    // itself, so without such a handler the key ends here.
    if (wxEvtHandler* handler = GrandparentHandler())
        handler->ProcessEvent(event);
}
